#pragma once
// The summary as tables: one of the match's figures and one of the leaders', for one level or two
// side by side with their difference. The same tables are printed as text and written into the
// report page.
#include <string>
#include <vector>

#include "app/balance/balance_summary.hpp"

namespace lr::app {

struct Table {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// `labels` name the configurations; with two summaries every figure gets a difference column.
std::vector<Table> SummaryTables(const std::vector<BalanceSummary>& summaries,
                                 const std::vector<std::string>& labels);

std::string TablesText(const std::vector<Table>& tables);
std::string TablesHtml(const std::vector<Table>& tables);
std::string HtmlEscape(const std::string& text);

}  // namespace lr::app

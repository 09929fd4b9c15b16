#pragma once
// The report folder of a balance run: figures.json (the whole --json document), one PNG per plot
// drawn by matplotlib, and index.html showing the summary tables and the plots.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/balance/balance_tables.hpp"

namespace lr::app {

// A Python that has matplotlib: $LOOTRUN_PYTHON, Debian's /usr/bin/python3, or python3 on the
// PATH, the first that imports it. False with what to install otherwise.
bool FindPlotter(std::string& python, std::string& error);

struct ReportPage {
    std::string heading;  // what was run: matches, seeds, who played the human, the changes
    std::vector<Table> tables;
    std::vector<std::string> notes;  // lines shown under the heading (an interrupted run says so)
    // Every match played, one table per version of the level; each row's last cell is the command
    // that watches that match.
    std::vector<Table> matches;
};

// Creates `dir` if needed and writes the report into it. False with a message on a fault.
bool WriteReport(const std::string& dir, const std::string& python, const nlohmann::ordered_json& document,
                 const ReportPage& page, std::string& error);

// The plots the report holds, as file names without ".png", in page order, with their captions.
struct PlotInfo {
    const char* name;
    const char* caption;
};
const std::vector<PlotInfo>& ReportPlots();

}  // namespace lr::app

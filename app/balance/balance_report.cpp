/*
 * Builds a balance report folder and calls an outside Python to draw its plots. FindPlotter picks
 * an interpreter by trial, and WriteReport takes one as an argument, writes the figures as JSON,
 * has the plot script turn them into images and writes the HTML page around those images. Both
 * start their processes through RunProgram, which hands back exit status and error text in a Run
 * for Succeeded and LastLine to judge. ReportPlots is the one list of plots: clearing, checking
 * and showing images all walk it.
 */
#include "app/balance/balance_report.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "app/balance/plot_balance_script.hpp"
#include "platform/level/level_file.hpp"

extern char** environ;

namespace lr::app {

namespace {

namespace fs = std::filesystem;

// Outcome of one child process. The starting status of -1 does not decode as a normal exit, so
// Succeeded is false for a Run that was never filled in.
struct Run {
    int status = -1;
    std::string err;
};

// Runs a program with its arguments (no shell); its output is dropped, its error text kept.
bool RunProgram(const std::vector<std::string>& args, Run& run, std::string& error) {
    // A true result means the program was started and waited for, not that it did its job; callers
    // must ask Succeeded as well. The argument list must hold at least the program name, since its
    // first entry is what gets run.
    int errPipe[2];
    // Close-on-exec keeps both pipe ends from leaking into the child. The copy that dup2 places on
    // the child's stderr does not carry the flag, so that one stays open.
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = fmt::format("cannot make a pipe: {}", std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // These pointers borrow the strings' own storage, so args must stay unchanged until the
        // spawn call is over. The list itself has to end in a null pointer.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errPipe[1]);
    // posix_spawnp returns the error number instead of setting errno, hence strerror on the
    // result.
    if (spawned != 0) {
        ::close(errPipe[0]);
        error = fmt::format("cannot run {}: {}", args[0], std::strerror(spawned));
        return false;
    }
    char buffer[4096];
    // End of file arrives once all write ends are closed, which is why the parent has already
    // closed its own. Draining the pipe before waitpid matters too: a child with more error text
    // than the pipe holds would block on writing while the parent waited for it to exit.
    for (;;) {
        const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        run.err.append(buffer, static_cast<size_t>(n));
    }
    ::close(errPipe[0]);
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool Succeeded(const Run& run) {
    // A child killed by a signal has no exit code, so WIFEXITED is tested first.
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

std::string LastLine(const std::string& text) {
    std::string trimmed = text;
    // Trailing newlines go first, or the search below would find the final one and return an empty
    // string. "Traceback\nValueError: x\n" gives "ValueError: x", the line where Python names the
    // exception.
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) {
        trimmed.pop_back();
    }
    const size_t cut = trimmed.rfind('\n');
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

std::string PageHtml(const ReportPage& page) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Lootrun balance report</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; max-width: 70em; }\n"
        "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
        "th, td { border: 1px solid #ccc; padding: 0.25em 0.6em; text-align: right; }\n"
        "th:first-child, td:first-child { text-align: left; }\n"
        "figure { display: inline-block; margin: 0.5em; }\n"
        "figcaption { font-size: 0.9em; color: #444; }\n"
        "td.command { text-align: left; }\n</style>\n</head>\n<body>\n";
    html += "<h1>Lootrun balance report</h1>\n<p>" + HtmlEscape(page.heading) + "</p>\n";
    for (const std::string& note : page.notes) {
        html += "<p><strong>" + HtmlEscape(note) + "</strong></p>\n";
    }
    html += TablesHtml(page.tables);
    html += "<h2>Plots</h2>\n";
    // Images are linked by bare file name, so the page has to sit in the same folder as the PNG
    // files.
    for (const PlotInfo& plot : ReportPlots()) {
        html += fmt::format(
            "<figure><img src=\"{0}.png\" alt=\"{1}\" width=\"720\"><figcaption>{1}</figcaption>"
            "</figure>\n",
            plot.name, HtmlEscape(plot.caption));
    }
    if (!page.matches.empty()) {
        html += "<h2>Every match</h2>\n<p>Each row's command opens that very match in lootrun watch.</p>\n";
    }
    for (const Table& t : page.matches) {
        html += fmt::format("<details><summary>{} ({} matches)</summary>\n<table>\n<tr>", HtmlEscape(t.title),
                            t.rows.size());
        for (const std::string& c : t.columns) {
            html += "<th>" + HtmlEscape(c) + "</th>";
        }
        html += "</tr>\n";
        for (const auto& row : t.rows) {
            html += "<tr>";
            for (size_t i = 0; i < row.size(); ++i) {
                // The last cell is found by position, so a row of four cells has its command at
                // index 3. A new column must go before it.
                const bool command = i + 1 == row.size();
                html += command ? "<td class=\"command\"><code>" + HtmlEscape(row[i]) + "</code></td>"
                                : "<td>" + HtmlEscape(row[i]) + "</td>";
            }
            html += "</tr>\n";
        }
        html += "</table>\n</details>\n";
    }
    html += "<p>Every figure is defined in docs/BALANCE.md; all of them are in figures.json.</p>\n";
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace

const std::vector<PlotInfo>& ReportPlots() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Each name must match a PNG the plot script draws: an entry the script does not know makes
    // WriteReport fail.
    static const std::vector<PlotInfo> plots = {
        {"cash_by_rank", "Final cash by rank, the human's matches marked"},
        {"props_left", "Props left to claim over the level's time"},
        {"cash_outs", "Cash-outs per leader"},
        {"stand_still", "Longest stand-still per leader"},
        {"domes_over_time", "Dome purchases over time"},
        {"crowd_size", "Crowd size over time"},
        {"human_rank", "The human's rank, with its win rate and 95 % interval"},
    };
    return plots;
}

bool FindPlotter(std::string& python, std::string& error) {
    std::vector<std::string> candidates;
    // An empty variable counts as unset. A chosen Python that fails the import is passed over, and
    // the search goes on with the other two.
    if (const char* chosen = std::getenv("LOOTRUN_PYTHON"); chosen != nullptr && *chosen != '\0') {
        candidates.emplace_back(chosen);
    }
    candidates.emplace_back("/usr/bin/python3");
    candidates.emplace_back("python3");
    for (const std::string& candidate : candidates) {
        // A fresh Run for each candidate, because RunProgram appends to the error text. Why a
        // single candidate failed is dropped; the caller gets the one message below.
        Run run;
        std::string ignored;
        if (RunProgram({candidate, "-c", "import matplotlib"}, run, ignored) && Succeeded(run)) {
            python = candidate;
            return true;
        }
    }
    error =
        "--report draws its plots with matplotlib, and no python3 here has it: install Debian's "
        "python3-matplotlib (scripts/install-deps does), or name a Python that has it in LOOTRUN_PYTHON";
    return false;
}

bool WriteReport(const std::string& dir, const std::string& python, const nlohmann::ordered_json& document,
                 const ReportPage& page, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = fmt::format("{}: cannot make the report folder: {}", dir, ec ? ec.message() : "not a folder");
        return false;
    }
    // Plots of an earlier run must not pass for this one's.
    for (const PlotInfo& plot : ReportPlots()) {
        fs::remove(fs::path(dir) / (std::string(plot.name) + ".png"), ec);
    }
    const std::string figures = (fs::path(dir) / "figures.json").string();
    if (!WriteFileAtomically(figures, document.dump(1) + "\n", error)) {
        return false;
    }
    Run run;
    // With -c, Python puts the arguments after the script into sys.argv from index 1: the JSON
    // path first, then the folder. The JSON must therefore be on disk before this call.
    if (!RunProgram({python, "-c", kPlotBalanceScript, figures, dir}, run, error)) {
        return false;
    }
    if (!Succeeded(run)) {
        error = fmt::format("drawing the plots failed: {}", LastLine(run.err));
        return false;
    }
    // A zero exit status does not prove that every image was written, so each one is looked for
    // before the page that links to it is made.
    for (const PlotInfo& plot : ReportPlots()) {
        if (!fs::is_regular_file(fs::path(dir) / (std::string(plot.name) + ".png"))) {
            error = fmt::format("drawing the plots left out {}.png", plot.name);
            return false;
        }
    }
    return WriteFileAtomically((fs::path(dir) / "index.html").string(), PageHtml(page), error);
}

}  // namespace lr::app

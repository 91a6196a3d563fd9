#include "app/sim_report.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "tools/report/charts.h"
#include "tools/report/svg_writer.h"

namespace marivex {

namespace {

using report::EscapeXml;
using report::FormatNumber;

constexpr const char* kCoinsPlot = "coins.svg";
constexpr const char* kItemsPlot = "items.svg";
constexpr const char* kSurvivalPlot = "survival.svg";

struct Source {
  const char* name;
  const char* colour;
  std::int64_t DayFigures::*coins;
};
constexpr Source kSources[] = {
    {"runs", "#4c78a8", &DayFigures::coinsRuns},
    {"bonus coin", "#9ecae9", &DayFigures::coinsBonus},
    {"chest", "#f58518", &DayFigures::coinsChest},
    {"wheel", "#54a24b", &DayFigures::coinsWheel},
    {"store review", "#b279a2", &DayFigures::coinsReview},
};
constexpr const char* kSpentColour = "#d62728";
constexpr const char* kBoughtColour = "#f58518";
constexpr const char* kWonColour = "#54a24b";
constexpr const char* kStarterColour = "#888888";
constexpr const char* kGroups[] = {"", "skin", "tail", "road"};

std::string CoinsPlot(const DaysResult& result) {
  report::StackedBars chart;
  chart.title = "Coins per day by source, and coins spent";
  chart.xLabel = "day";
  chart.yLabel = "coins";
  for (const DayFigures& day : result.days) chart.categories.push_back(std::to_string(day.day));
  for (const Source& source : kSources) {
    report::BarSeries layer{source.name, source.colour, {}};
    for (const DayFigures& day : result.days)
      layer.values.push_back(static_cast<double>(day.*source.coins));
    chart.layers.push_back(std::move(layer));
  }
  report::BarSeries spent{"spent in the shop", kSpentColour, {}};
  for (const DayFigures& day : result.days)
    spent.values.push_back(static_cast<double>(day.coinsSpent));
  chart.line = std::move(spent);
  return report::DrawStackedBars(chart);
}

std::string ItemsPlot(const DaysResult& result) {
  report::DotRows chart;
  chart.title = "The day each item is owned";
  chart.xLabel = "day";
  chart.xFrom = 0;
  chart.xTo = std::max<double>(1, static_cast<double>(result.days.size()));
  for (const ItemDay& item : result.items) {
    report::DotRow row;
    const char* group = item.group >= 1 && item.group <= 3 ? kGroups[item.group] : "item";
    // Resource names start with their group already ("skin_lava").
    std::string name = item.name.rfind(group, 0) == 0 ? item.name : group + (" " + item.name);
    std::replace(name.begin(), name.end(), '_', ' ');
    row.label = name + " (" + item.how + ")";
    if (item.day > 0) row.x = item.day;
    row.colour = item.price > 0                 ? kBoughtColour
                 : item.how == "from the start" ? kStarterColour
                                                : kWonColour;
    row.tooltip =
        row.label + (item.day > 0 ? ": owned on day " + std::to_string(item.day) : ": not owned");
    chart.rows.push_back(std::move(row));
  }
  chart.legend = {
      {"bought", kBoughtColour}, {"won", kWonColour}, {"from the start", kStarterColour}};
  chart.noneLabel = "not owned";
  report::PlotFrame frame;
  frame.left = 300;
  return report::DrawDotRows(chart, frame);
}

std::string SurvivalPlot(const DaysSummary& summary) {
  report::ShareSteps chart;
  chart.title = "Runs still rolling after a time";
  chart.xLabel = "seconds of rolling";
  chart.yLabel = "share of runs";
  std::vector<float> seconds = summary.runSeconds;
  std::sort(seconds.begin(), seconds.end());
  const double count = static_cast<double>(seconds.size());
  for (size_t i = 0; i < seconds.size(); ++i) {
    chart.steps.push_back({seconds[i], (count - static_cast<double>(i) - 1) / count});
  }
  if (!seconds.empty()) {
    chart.markX = summary.medianRunSeconds;
    chart.markLabel = "half over after " + FormatNumber(summary.medianRunSeconds, 0) + " s";
  }
  report::PlotFrame frame;
  frame.right = 40;  // no legend
  return report::DrawShareSteps(chart, frame);
}

std::string Percent(std::int64_t part, std::int64_t whole) {
  return whole > 0
             ? FormatNumber(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) +
                   " %"
             : "–";
}

std::string Cell(const std::string& text) {
  return "<td>" + EscapeXml(text) + "</td>";
}

std::string SourcesTable(const DaysSummary& summary) {
  const DayFigures& totals = summary.totals;
  const std::int64_t earned = totals.coinsEarned();
  std::string html =
      "<table class=\"narrow\"><tr><th>source</th><th>coins</th><th>share</th></tr>\n";
  for (const Source& source : kSources) {
    html += "<tr><td><span class=\"key\" style=\"background:" + std::string(source.colour) +
            "\"></span>" + EscapeXml(source.name) + "</td>" +
            Cell(std::to_string(totals.*source.coins)) +
            Cell(Percent(totals.*source.coins, earned)) + "</tr>\n";
  }
  html += "<tr class=\"total\"><td>earned</td>" + Cell(std::to_string(earned)) + Cell("100 %") +
          "</tr>\n<tr><td>spent in the shop</td>" + Cell(std::to_string(totals.coinsSpent)) +
          Cell(Percent(totals.coinsSpent, earned)) + "</tr>\n</table>\n";
  return html;
}

std::string DaysTable(const DaysResult& result) {
  std::string html =
      "<table><tr><th rowspan=\"2\">day</th><th rowspan=\"2\">runs</th>"
      "<th colspan=\"5\" class=\"group\">coins from</th><th rowspan=\"2\">coins spent</th>"
      "<th rowspan=\"2\">coins left</th><th rowspan=\"2\">items owned</th>"
      "<th rowspan=\"2\">items won</th><th rowspan=\"2\">items bought</th>"
      "<th rowspan=\"2\">advertise&shy;ments</th><th rowspan=\"2\">median run, s</th></tr>\n"
      "<tr><th>runs</th><th>bonus</th><th>chest</th><th>wheel</th><th>review</th></tr>\n";
  for (const DayFigures& day : result.days) {
    html += "<tr>" + Cell(std::to_string(day.day)) + Cell(std::to_string(day.runs)) +
            Cell(std::to_string(day.coinsRuns)) + Cell(std::to_string(day.coinsBonus)) +
            Cell(std::to_string(day.coinsChest)) + Cell(std::to_string(day.coinsWheel)) +
            Cell(std::to_string(day.coinsReview)) + Cell(std::to_string(day.coinsSpent)) +
            Cell(std::to_string(day.money)) + Cell(std::to_string(day.itemsOwned)) +
            Cell(std::to_string(day.unlocks)) + Cell(std::to_string(day.purchases)) +
            Cell(std::to_string(day.adsWatched)) + Cell(FormatNumber(Median(day.runSeconds), 1)) +
            "</tr>\n";
  }
  return html + "</table>\n";
}

constexpr const char* kStyle = R"(body{font-family:"DejaVu Sans",Verdana,sans-serif;color:#222;
margin:2em auto;max-width:62em;padding:0 1em;line-height:1.45}
h1{font-size:1.6em;margin-bottom:.2em}h2{font-size:1.2em;margin-top:1.8em}
p.setup{color:#555;margin-top:0}
.figures{display:flex;flex-wrap:wrap;gap:1em;margin:1em 0}
.figure{border:1px solid #ddd;border-radius:6px;padding:.6em 1em;min-width:10em}
.figure b{display:block;font-size:1.5em}
table{border-collapse:collapse;margin:.8em 0;font-size:.9em}
th,td{border-bottom:1px solid #e4e4e4;padding:.25em .6em;text-align:right}
th{background:#f4f4f4;vertical-align:bottom}th.group{text-align:center}td:first-child,th:first-child{text-align:left}
tr.total td{font-weight:bold}table.narrow{min-width:24em}
.key{display:inline-block;width:.8em;height:.8em;margin-right:.5em;border-radius:2px}
img{max-width:100%;height:auto;display:block;margin:.5em 0}
)";

std::string Page(const DaysResult& result, const DaysOptions& options, const DaysSummary& summary) {
  const DayFigures& totals = summary.totals;
  const SimLaunch::Options& launch = options.launch;
  std::string setup =
      std::to_string(summary.days) + " days of one player, " +
      std::to_string(options.sessionsPerDay) + " launches a day from 08:00, " +
      std::to_string(options.runsPerSession) + " runs each; seed " + std::to_string(launch.seed) +
      "; takes every reward offered" +
      (launch.economy.reduceAds ? ", also shortening the chest's wait" : "") +
      (launch.economy.shop ? ", buys the cheapest item the coins cover" : ", buys nothing") + ".";
  const std::string allOwned = summary.dayAllOwned
                                   ? "day " + std::to_string(*summary.dayAllOwned)
                                   : "not within " + std::to_string(summary.days) + " days";
  auto figure = [](const std::string& value, const std::string& what) {
    return "<div class=\"figure\"><b>" + EscapeXml(value) + "</b>" + EscapeXml(what) + "</div>";
  };
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Marivex balancing report</title>\n<style>\n" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n" +
      "<h1>Marivex balancing report</h1>\n<p class=\"setup\">" + EscapeXml(setup) +
      "</p>\n<div class=\"figures\">" +
      figure(std::to_string(totals.coinsEarned()), "coins earned") +
      figure(std::to_string(totals.coinsSpent), "coins spent") +
      figure(std::to_string(totals.itemsOwned) + " / " + std::to_string(summary.itemsTotal),
             "items owned") +
      figure(allOwned, "every item owned") +
      figure(FormatNumber(summary.medianRunSeconds, 0) + " s", "median run") +
      figure(std::to_string(summary.runs), "runs") + "</div>\n";
  html += "<h2>Where the coins come from</h2>\n" + SourcesTable(summary);
  html += "<img src=\"" + std::string(kCoinsPlot) +
          "\" alt=\"Coins per day by source, and coins spent\">\n";
  html += "<h2>Items</h2>\n<img src=\"" + std::string(kItemsPlot) +
          "\" alt=\"The day each item is owned\">\n";
  html += "<h2>Run length</h2>\n<img src=\"" + std::string(kSurvivalPlot) +
          "\" alt=\"Share of runs still rolling after a time\">\n";
  html +=
      "<h2>Day by day</h2>\n<p><i>Items won</i> counts the items announced as won by "
      "achievement, <i>advertisements</i> those watched for the chest and the wheel; coins left "
      "and items owned are counted at the end of the day.</p>\n" +
      DaysTable(result);
  return html + "</body>\n</html>\n";
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  error = path.string() + ": cannot be written";
  return false;
}

}  // namespace

bool WriteBalanceReport(const DaysResult& result, const DaysOptions& options,
                        const std::filesystem::path& folder, std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    error = folder.string() + ": " + failure.message();
    return false;
  }
  const DaysSummary summary = Summarise(result);
  return WriteFile(folder / kCoinsPlot, CoinsPlot(result), error) &&
         WriteFile(folder / kItemsPlot, ItemsPlot(result), error) &&
         WriteFile(folder / kSurvivalPlot, SurvivalPlot(summary), error) &&
         WriteFile(folder / "index.html", Page(result, options, summary), error);
}

}  // namespace marivex

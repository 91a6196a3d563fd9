#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/report/svg_writer.h"

namespace marivex::report {

// The size of a plot and the margins its axes and labels take, in pixels.
struct PlotFrame {
  double width = 760;
  double height = 360;
  double left = 64;
  double right = 150;  // the legend
  double top = 44;
  double bottom = 52;
};

struct Legend {
  std::string name;
  std::string colour;
};

// One layer of stacked bars, or the line over them: one value per bar.
struct BarSeries {
  std::string name;
  std::string colour;
  std::vector<double> values;
};

// Bars standing on each other, one stack per category, bottom layer first, with an optional
// line over them (drawn with dots, so a single category still shows).
struct StackedBars {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  std::vector<std::string> categories;
  std::vector<BarSeries> layers;
  std::optional<BarSeries> line;
};
std::string DrawStackedBars(const StackedBars& chart, const PlotFrame& frame = {});

// A falling step line from (0, top) through `steps` (x ascending), with an optional dashed
// mark at one x. The y axis is a share, written in per cent.
struct ShareSteps {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  std::string colour = "#2b6cb0";
  std::vector<Point> steps;  // y from 0 to 1
  std::optional<double> markX;
  std::string markLabel;
};
std::string DrawShareSteps(const ShareSteps& chart, const PlotFrame& frame = {});

// One labelled row per entry, with a dot at its x (none: a hollow ring at the right edge) and
// a thin line to it from the left edge of the span.
struct DotRow {
  std::string label;
  std::optional<double> x;
  std::string colour;
  std::string tooltip;
};
struct DotRows {
  std::string title;
  std::string xLabel;
  double xFrom = 0;
  double xTo = 1;
  std::vector<DotRow> rows;
  std::vector<Legend> legend;
  std::string noneLabel;  // the legend's name for a ring
};
std::string DrawDotRows(const DotRows& chart, PlotFrame frame = {});

}  // namespace marivex::report

#include "tools/report/charts.h"

#include <algorithm>
#include <cmath>

namespace marivex::report {

namespace {

constexpr const char* kAxis = "#555";
constexpr const char* kGrid = "#e3e3e3";
constexpr const char* kInk = "#333";
constexpr const char* kMark = "#c05621";
constexpr int kYTicks = 5;
constexpr int kXTicks = 8;

SvgWriter::TextStyle Style(double size, SvgWriter::Anchor anchor, const char* fill) {
  SvgWriter::TextStyle style;
  style.size = size;
  style.anchor = anchor;
  style.fill = fill;
  return style;
}

struct Area {
  double left, top, right, bottom;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

Area PlotArea(const PlotFrame& frame) {
  return {frame.left, frame.top, frame.width - frame.right, frame.height - frame.bottom};
}

constexpr Point kTitleAt{16, 24};

void Title(SvgWriter& svg, const std::string& title) {
  SvgWriter::TextStyle style = Style(15, SvgWriter::Anchor::Start, kInk);
  style.bold = true;
  svg.Text(kTitleAt, title, style);
}

void AxisLabels(SvgWriter& svg, const PlotFrame& frame, const Area& area, const std::string& x,
                const std::string& y) {
  SvgWriter::TextStyle style;
  style.anchor = SvgWriter::Anchor::Middle;
  style.fill = kInk;
  svg.Text({(area.left + area.right) / 2, frame.height - 12}, x, style);
  style.rotate = -90;
  svg.Text({16, (area.top + area.bottom) / 2}, y, style);
}

// Horizontal grid lines with their values on the left; `percent` writes shares as per cent.
void YAxis(SvgWriter& svg, const Area& area, const LinearScale& y, const std::vector<double>& ticks,
           bool percent) {
  const SvgWriter::TextStyle style = Style(11, SvgWriter::Anchor::End, kAxis);
  for (const double tick : ticks) {
    const double py = y(tick);
    svg.Line({area.left, py}, {area.right, py}, kGrid);
    svg.Text({area.left - 6, py + 4},
             percent ? FormatNumber(tick * 100, 0) + " %" : FormatNumber(tick), style);
  }
  svg.Line({area.left, area.top}, {area.left, area.bottom}, kAxis);
  svg.Line({area.left, area.bottom}, {area.right, area.bottom}, kAxis);
}

void XTicks(SvgWriter& svg, const Area& area, const LinearScale& x,
            const std::vector<double>& ticks) {
  const SvgWriter::TextStyle style = Style(11, SvgWriter::Anchor::Middle, kAxis);
  for (const double tick : ticks) {
    const double px = x(tick);
    if (px < area.left - 0.5 || px > area.right + 0.5) continue;
    svg.Line({px, area.bottom}, {px, area.bottom + 4}, kAxis);
    svg.Text({px, area.bottom + 17}, FormatNumber(tick), style);
  }
}

void DrawLegend(SvgWriter& svg, const PlotFrame& frame, const std::vector<Legend>& entries) {
  const SvgWriter::TextStyle style = Style(12, SvgWriter::Anchor::Start, kInk);
  double y = frame.top + 4;
  for (const Legend& entry : entries) {
    svg.Rect(frame.width - frame.right + 14, y, 12, 12, entry.colour);
    svg.Text({frame.width - frame.right + 32, y + 11}, entry.name, style);
    y += 20;
  }
}

double Top(const std::vector<double>& ticks, double fallback) {
  return ticks.empty() ? fallback : std::max(ticks.back(), fallback);
}

}  // namespace

std::string DrawStackedBars(const StackedBars& chart, const PlotFrame& frame) {
  SvgWriter svg(frame.width, frame.height, chart.title);
  Title(svg, chart.title);
  const Area area = PlotArea(frame);
  const size_t count = chart.categories.size();
  double highest = 0;
  for (size_t i = 0; i < count; ++i) {
    double stack = 0;
    for (const BarSeries& layer : chart.layers)
      stack += i < layer.values.size() ? layer.values[i] : 0;
    highest = std::max(highest, stack);
    if (chart.line && i < chart.line->values.size())
      highest = std::max(highest, chart.line->values[i]);
  }
  const std::vector<double> ticks = NiceTicks(0, highest > 0 ? highest : 1, kYTicks);
  const LinearScale y(0, Top(ticks, 1), area.bottom, area.top);
  YAxis(svg, area, y, ticks, false);
  const double slot = count > 0 ? area.width() / static_cast<double>(count) : area.width();
  const double bar = slot * 0.72;
  const size_t labelEvery = std::max<size_t>(1, static_cast<size_t>(std::ceil(count / 15.0)));
  const SvgWriter::TextStyle label = Style(11, SvgWriter::Anchor::Middle, kAxis);
  std::vector<Point> line;
  for (size_t i = 0; i < count; ++i) {
    const double left = area.left + slot * static_cast<double>(i) + (slot - bar) / 2;
    double base = 0;
    for (const BarSeries& layer : chart.layers) {
      const double value = i < layer.values.size() ? layer.values[i] : 0;
      if (value <= 0) continue;
      svg.Rect(left, y(base + value), bar, y(base) - y(base + value), layer.colour,
               chart.categories[i] + ": " + FormatNumber(value) + " " + layer.name);
      base += value;
    }
    if (i % labelEvery == 0)
      svg.Text({left + bar / 2, area.bottom + 17}, chart.categories[i], label);
    if (chart.line && i < chart.line->values.size())
      line.push_back({left + bar / 2, y(chart.line->values[i])});
  }
  std::vector<Legend> legend;
  for (auto it = chart.layers.rbegin(); it != chart.layers.rend(); ++it)
    legend.push_back({it->name, it->colour});
  if (chart.line) {
    svg.Polyline(line, chart.line->colour, 2);
    for (size_t i = 0; i < line.size(); ++i) {
      svg.Circle(line[i], 3, chart.line->colour, {},
                 chart.categories[i] + ": " + FormatNumber(chart.line->values[i]) + " " +
                     chart.line->name);
    }
    legend.push_back({chart.line->name, chart.line->colour});
  }
  DrawLegend(svg, frame, legend);
  AxisLabels(svg, frame, area, chart.xLabel, chart.yLabel);
  return svg.str();
}

std::string DrawShareSteps(const ShareSteps& chart, const PlotFrame& frame) {
  SvgWriter svg(frame.width, frame.height, chart.title);
  Title(svg, chart.title);
  const Area area = PlotArea(frame);
  const double last = chart.steps.empty() ? 1.0 : std::max(1.0, chart.steps.back().x);
  const std::vector<double> xTicks = NiceTicks(0, last, kXTicks);
  const LinearScale x(0, Top(xTicks, last), area.left, area.right);
  const LinearScale y(0, 1, area.bottom, area.top);
  YAxis(svg, area, y, NiceTicks(0, 1, kYTicks), true);
  XTicks(svg, area, x, xTicks);
  std::vector<Point> line{{x(0), y(1)}};
  double share = 1;
  for (const Point& step : chart.steps) {
    line.push_back({x(step.x), y(share)});
    share = step.y;
    line.push_back({x(step.x), y(share)});
  }
  svg.Polyline(line, chart.colour, 2);
  if (chart.markX) {
    const double px = x(*chart.markX);
    svg.Line({px, area.top}, {px, area.bottom}, kMark, 1.5, "5,4");
    svg.Text({px + 6, area.top + 14}, chart.markLabel, Style(12, SvgWriter::Anchor::Start, kMark));
  }
  AxisLabels(svg, frame, area, chart.xLabel, chart.yLabel);
  return svg.str();
}

std::string DrawDotRows(const DotRows& chart, PlotFrame frame) {
  constexpr double kRow = 18;
  frame.height = frame.top + frame.bottom + kRow * static_cast<double>(chart.rows.size());
  SvgWriter svg(frame.width, frame.height, chart.title);
  Title(svg, chart.title);
  const Area area = PlotArea(frame);
  const std::vector<double> ticks = NiceTicks(chart.xFrom, chart.xTo, kXTicks);
  const LinearScale x(chart.xFrom, std::max(chart.xTo, Top(ticks, chart.xTo)), area.left,
                      area.right);
  for (const double tick : ticks) {
    if (tick >= chart.xFrom) svg.Line({x(tick), area.top}, {x(tick), area.bottom}, kGrid);
  }
  XTicks(svg, area, x, ticks);
  svg.Line({area.left, area.bottom}, {area.right, area.bottom}, kAxis);
  const SvgWriter::TextStyle label = Style(11, SvgWriter::Anchor::End, kInk);
  for (size_t i = 0; i < chart.rows.size(); ++i) {
    const DotRow& row = chart.rows[i];
    const double py = area.top + kRow * (static_cast<double>(i) + 0.5);
    svg.Text({area.left - 6, py + 4}, row.label, label);
    if (row.x) {
      svg.Line({area.left, py}, {x(*row.x), py}, row.colour, 1.5);
      svg.Circle({x(*row.x), py}, 5, row.colour, {}, row.tooltip);
    } else {
      svg.Circle({area.right, py}, 5, "#fff", row.colour, row.tooltip);
    }
  }
  std::vector<Legend> legend = chart.legend;
  DrawLegend(svg, frame, legend);
  if (!chart.noneLabel.empty()) {
    const double y = frame.top + 4 + 20 * static_cast<double>(legend.size());
    svg.Circle({frame.width - frame.right + 20, y + 6}, 5, "#fff", "#888");
    svg.Text({frame.width - frame.right + 32, y + 11}, chart.noneLabel,
             Style(12, SvgWriter::Anchor::Start, kInk));
  }
  AxisLabels(svg, frame, area, chart.xLabel, "");
  return svg.str();
}

}  // namespace marivex::report

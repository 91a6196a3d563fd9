#include "tools/report/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/report/charts.h"

namespace marivex::report {
namespace {

TEST(SvgWriter, EscapesTextAndAttributesAlike) {
  EXPECT_EQ(EscapeXml(R"(<b class="x">Tom & Jerry's</b>)"),
            "&lt;b class=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/b&gt;");
  EXPECT_EQ(EscapeXml("plain text"), "plain text");
  SvgWriter svg(100, 50, "a < b");
  SvgWriter::TextStyle style;
  style.fill = R"(red" onload="x)";
  svg.Text({1, 2}, "</text><script>", style);
  svg.Rect(0, 0, 1, 1, "#fff", "day 1: 5 & more");
  const std::string text = svg.str();
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_NE(text.find("&lt;/text&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_NE(text.find(R"(fill="red&quot; onload=&quot;x")"), std::string::npos);
  EXPECT_NE(text.find("<title>a &lt; b</title>"), std::string::npos);
  EXPECT_NE(text.find("<title>day 1: 5 &amp; more</title>"), std::string::npos);
}

TEST(SvgWriter, WritesNumbersShort) {
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {{2.5, 2, "2.5"},      {3.0, 2, "3"}, {-0.001, 2, "0"},      {1234.5678, 1, "1234.6"},
               {-12.25, 1, "-12.2"}, {0.1, 0, "0"}, {std::nan(""), 2, "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.digits), c.text) << c.value;
  }
}

TEST(SvgWriter, ScalesMapDataOntoPixelsEitherWay) {
  const LinearScale x(0, 10, 100, 200);
  EXPECT_DOUBLE_EQ(x(0), 100);
  EXPECT_DOUBLE_EQ(x(2.5), 125);
  EXPECT_DOUBLE_EQ(x(10), 200);
  EXPECT_DOUBLE_EQ(x(-5), 50) << "values outside the span extend the line";
  const LinearScale y(0, 1, 300, 40);  // up the page
  EXPECT_DOUBLE_EQ(y(0), 300);
  EXPECT_DOUBLE_EQ(y(1), 40);
  EXPECT_DOUBLE_EQ(y(0.5), 170);
  const LinearScale empty(5, 5, 10, 90);
  EXPECT_DOUBLE_EQ(empty(5), 10);
  EXPECT_DOUBLE_EQ(empty(7), 10) << "an empty span divides by nothing";
}

TEST(SvgWriter, TicksAreRoundAndCoverTheSpan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double from, to;
    int count;
    std::vector<double> ticks;
  } cases[] = {
      {0, 95, 5, {0, 20, 40, 60, 80, 100}},
      {0, 1, 5, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {1, 30, 8, {0, 5, 10, 15, 20, 25, 30}},
      {0, 1480, 5, {0, 500, 1000, 1500}},
      {-3, 3, 3, {-4, -2, 0, 2, 4}},
      {30, 1, 8, {0, 5, 10, 15, 20, 25, 30}},
      {3, 3, 5, {3}},
      {nan, 3, 5, {}},
      {0, 3, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    const std::vector<double> ticks = NiceTicks(c.from, c.to, c.count);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << i;
  }
}

// A stack's layers stand on each other: the upper one begins where the lower one ends.
TEST(SvgWriter, StackedBarsStandOnEachOther) {
  StackedBars chart;
  chart.title = "coins";
  chart.categories = {"1"};
  chart.layers = {{"runs", "#111", {100}}, {"chest", "#222", {300}}};
  PlotFrame frame;
  frame.top = 0;
  frame.bottom = 400;
  frame.height = 800;  // 400 pixels of plot for 0..400 coins: one pixel a coin
  const std::string svg = DrawStackedBars(chart, frame);
  EXPECT_NE(svg.find(R"(y="300" width)"), std::string::npos) << svg;  // runs: 300..400
  EXPECT_NE(svg.find(R"(height="100" fill="#111")"), std::string::npos) << svg;
  EXPECT_NE(svg.find(R"(y="0" width)"), std::string::npos) << svg;  // chest: 0..300
  EXPECT_NE(svg.find(R"(height="300" fill="#222")"), std::string::npos) << svg;
}

}  // namespace
}  // namespace marivex::report

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marivex::report {

// Text made safe inside XML and HTML, in element content and in quoted attributes alike.
std::string EscapeXml(std::string_view text);

// A number as a plot writes it: at most `digits` decimals, no trailing zeros, no "-0".
std::string FormatNumber(double value, int digits = 2);

// Maps a span of data values linearly onto a span of pixels (either may run backwards, as a
// y axis does). An empty data span maps every value to the start of the pixels.
class LinearScale {
 public:
  LinearScale(double dataFrom, double dataTo, double pixelFrom, double pixelTo)
      : dataFrom_(dataFrom), dataTo_(dataTo), pixelFrom_(pixelFrom), pixelTo_(pixelTo) {}

  double operator()(double value) const;
  double dataFrom() const { return dataFrom_; }
  double dataTo() const { return dataTo_; }

 private:
  double dataFrom_, dataTo_, pixelFrom_, pixelTo_;
};

// Round tick values (steps of 1, 2 or 5 times a power of ten) from `from` up to at least `to`,
// about `count` of them; the first is `from` rounded down to a step. Nothing for a span that is
// not finite or a count below 1; one tick for an empty span.
std::vector<double> NiceTicks(double from, double to, int count);

struct Point {
  double x = 0;
  double y = 0;
};

// An SVG document of a fixed size in pixels, written element by element. Colours are CSS colour
// texts; every text and attribute value is escaped.
class SvgWriter {
 public:
  enum class Anchor { Start, Middle, End };
  struct TextStyle {
    double size = 12;
    Anchor anchor = Anchor::Start;
    std::string fill = "#333";
    bool bold = false;
    double rotate = 0;  // degrees about the text's point
  };

  SvgWriter(double width, double height, std::string_view title);

  void Rect(double x, double y, double width, double height, std::string_view fill,
            std::string_view tooltip = {});
  void Line(Point from, Point to, std::string_view stroke, double width = 1,
            std::string_view dash = {});
  void Polyline(const std::vector<Point>& points, std::string_view stroke, double width = 2);
  void Circle(Point centre, double radius, std::string_view fill, std::string_view stroke = {},
              std::string_view tooltip = {});
  void Text(Point at, std::string_view text, const TextStyle& style);

  // The whole document.
  std::string str() const;

 private:
  static std::string Tooltip(std::string_view tooltip);

  double width_;
  double height_;
  std::string title_;
  std::string body_;
};

}  // namespace marivex::report

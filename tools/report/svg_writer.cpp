#include "tools/report/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace marivex::report {

std::string EscapeXml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FormatNumber(double value, int digits) {
  if (!std::isfinite(value)) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

double LinearScale::operator()(double value) const {
  const double span = dataTo_ - dataFrom_;
  if (span == 0.0 || !std::isfinite(span)) return pixelFrom_;
  return pixelFrom_ + (value - dataFrom_) / span * (pixelTo_ - pixelFrom_);
}

std::vector<double> NiceTicks(double from, double to, int count) {
  if (!std::isfinite(from) || !std::isfinite(to) || count < 1) return {};
  if (to < from) std::swap(from, to);
  if (to == from) return {from};
  const double rough = (to - from) / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * power;
    if (step >= rough) break;
  }
  std::vector<double> ticks;
  const double first = std::floor(from / step) * step;
  for (int i = 0;; ++i) {
    const double tick = first + i * step;
    ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
    if (tick >= to - step * 1e-9) break;
  }
  return ticks;
}

SvgWriter::SvgWriter(double width, double height, std::string_view title)
    : width_(width), height_(height), title_(title) {}

std::string SvgWriter::Tooltip(std::string_view tooltip) {
  return tooltip.empty() ? std::string() : "<title>" + EscapeXml(tooltip) + "</title>";
}

void SvgWriter::Rect(double x, double y, double width, double height, std::string_view fill,
                     std::string_view tooltip) {
  body_ += "<rect x=\"" + FormatNumber(x) + "\" y=\"" + FormatNumber(y) + "\" width=\"" +
           FormatNumber(width) + "\" height=\"" + FormatNumber(height) + "\" fill=\"" +
           EscapeXml(fill) + "\">" + Tooltip(tooltip) + "</rect>\n";
}

void SvgWriter::Line(Point from, Point to, std::string_view stroke, double width,
                     std::string_view dash) {
  body_ += "<line x1=\"" + FormatNumber(from.x) + "\" y1=\"" + FormatNumber(from.y) + "\" x2=\"" +
           FormatNumber(to.x) + "\" y2=\"" + FormatNumber(to.y) + "\" stroke=\"" +
           EscapeXml(stroke) + "\" stroke-width=\"" + FormatNumber(width) + "\"";
  if (!dash.empty()) body_ += " stroke-dasharray=\"" + EscapeXml(dash) + "\"";
  body_ += "/>\n";
}

void SvgWriter::Polyline(const std::vector<Point>& points, std::string_view stroke, double width) {
  std::string list;
  for (const Point& point : points) {
    if (!list.empty()) list += ' ';
    list += FormatNumber(point.x) + "," + FormatNumber(point.y);
  }
  body_ += "<polyline points=\"" + list + "\" fill=\"none\" stroke=\"" + EscapeXml(stroke) +
           "\" stroke-width=\"" + FormatNumber(width) + "\" stroke-linejoin=\"round\"/>\n";
}

void SvgWriter::Circle(Point centre, double radius, std::string_view fill, std::string_view stroke,
                       std::string_view tooltip) {
  body_ += "<circle cx=\"" + FormatNumber(centre.x) + "\" cy=\"" + FormatNumber(centre.y) +
           "\" r=\"" + FormatNumber(radius) + "\" fill=\"" + EscapeXml(fill) + "\"";
  if (!stroke.empty()) body_ += " stroke=\"" + EscapeXml(stroke) + "\" stroke-width=\"1.5\"";
  body_ += ">" + Tooltip(tooltip) + "</circle>\n";
}

void SvgWriter::Text(Point at, std::string_view text, const TextStyle& style) {
  static constexpr const char* kAnchors[] = {"start", "middle", "end"};
  body_ += "<text x=\"" + FormatNumber(at.x) + "\" y=\"" + FormatNumber(at.y) + "\" font-size=\"" +
           FormatNumber(style.size) + "\" text-anchor=\"" +
           kAnchors[static_cast<int>(style.anchor)] + "\" fill=\"" + EscapeXml(style.fill) + "\"";
  if (style.bold) body_ += " font-weight=\"bold\"";
  if (style.rotate != 0) {
    body_ += " transform=\"rotate(" + FormatNumber(style.rotate) + " " + FormatNumber(at.x) + " " +
             FormatNumber(at.y) + ")\"";
  }
  body_ += ">" + EscapeXml(text) + "</text>\n";
}

std::string SvgWriter::str() const {
  const std::string w = FormatNumber(width_);
  const std::string h = FormatNumber(height_);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n<title>" + EscapeXml(title_) +
         "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n" + body_ + "</svg>\n";
}

}  // namespace marivex::report

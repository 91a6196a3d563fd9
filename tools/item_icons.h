#pragma once

#include <string_view>

#include "tools/image_canvas.h"

// The shop's item pictures, drawn from the same looks as the items themselves, on a clear
// background.
namespace marivex::tools {

// The skin's ball, lit from the upper left, with a soft shadow.
ImageCanvas SkinIcon(std::string_view resName, int size);
// A white ball streaking towards the upper right, trailing the tail behind it.
ImageCanvas TailIcon(std::string_view resName, int size);
// A stretch of the road running away into the picture, in a rounded frame.
ImageCanvas RoadIcon(std::string_view resName, int size);

}  // namespace marivex::tools

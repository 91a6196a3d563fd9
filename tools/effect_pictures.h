#pragma once

#include <string_view>

#include "tools/image_canvas.h"
#include "tools/surface_looks.h"

// Pictures of effects and special obstacles. Particle pictures are white with alpha so that a
// material's colour tints them.
namespace marivex::tools {

ImageCanvas SoftDotPicture(int size);
ImageCanvas ShardPicture(int size);
ImageCanvas SparkPicture(int size);
ImageCanvas BubblePicture(int size);

// The number-change obstacle's face: a swirl in violet and teal.
ImageCanvas SwirlPicture(int size);
// The speed obstacle: hot orange with stripes that lean forward.
ImageCanvas SpeedPicture(int size);
// The bonus ball, wrapped round it: gold with stars.
ImageCanvas BonusPicture(int width, int height);
// A tail's ribbon: u across (x), v from the ball (top) to its end (bottom).
ImageCanvas RibbonPicture(const TailLook& look, int width, int height);

}  // namespace marivex::tools

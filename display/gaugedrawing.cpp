/*
 * Composes a gauge picture from layers: a bar with a slanted end, a bevelled frame and a striped
 * wash. GaugeCutOffset turns a position into the offset at which MergeGauge cuts the bar.
 */
#include "display/gaugedrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "display/graphicops.h"

namespace zimo {

// The extra 20 is the width of the slant, so a full bar clears the right edge. Position 50 of 100
// on a width of 100 gives 60.
int GaugeCutOffset(int position, int max, int width) {
    const double t = std::trunc(static_cast<double>(position) / max * (width + 20));
    // Beyond these the polygon lies wholly outside the panel, so nothing changes.
    return static_cast<int>(std::clamp(t, -2.0 * (width + 40), 2.0 * (width + 40)));
}

void MergeGauge(tbitmapex& compose, const tbitmapex& gauge, tbitmapex& gaugecut, tbitmapex& mask,
                int t, int width, int height) {
    DrawBitmap(gaugecut, gauge);
    const std::array<tpoint, 4> unfilled{
        {{t - 19, 0}, {t + 1, height}, {width, height}, {width, 0}}};
    FillPolygon(gaugecut, unfilled, 0);
    // The mask becomes black under the bar and white elsewhere. The And then clears the bar's
    // place in compose, and the Or fills it from gaugecut, which is black outside the bar and
    // changes nothing there.
    FillRect(mask, 0, 0, width, height, 0);
    FillPolygon(mask, unfilled, 16777215);
    BlockTransfer(compose, 0, 0, width, height, mask, 0, 0, RasterOp::And);
    BlockTransfer(compose, 0, 0, width, height, gaugecut, 0, 0, RasterOp::Or);
}

// The light lines come last and win the corners they share with dark ones. The bottom line starts
// at x = 1, which leaves the lower left corner dark.
void DrawFrame(tbitmapex& bitmap, tbevelingtype beveling, int width, int height) {
    switch (beveling) {
    case blnone:
        return;
    case blsingle:
        DrawLine(bitmap, 0, 0, width, 0, kFrameDark);
        DrawLine(bitmap, 0, 0, 0, height, kFrameDark);
        DrawLine(bitmap, width - 1, 0, width - 1, height, kFrameLight);
        DrawLine(bitmap, 1, height - 1, width - 1, height - 1, kFrameLight);
        return;
    case bldouble:
        DrawLine(bitmap, 0, 0, width, 0, kFrameDark);
        DrawLine(bitmap, 0, 1, width, 1, kFrameDark);
        DrawLine(bitmap, 0, 1, 0, height, kFrameDark);
        DrawLine(bitmap, width - 1, 1, width - 1, height, kFrameLight);
        DrawLine(bitmap, 1, height - 1, width - 1, height - 1, kFrameLight);
        return;
    }
}

void BuildWashLayer(tbitmapex& wash, int width, int height, bool interlace) {
    SetSize(wash, width, height);
    FillRect(wash, 0, 0, width, height, 16777215);
    if (interlace) {
        for (int y = 1; y < height; y += 2) {
            DrawLine(wash, 0, y, width, y, kInterlaceGrey);
        }
    }
}

} // namespace zimo

/*
 * Draws small shapes and compares the canvas with rows of text, so a failure shows the shape
 * itself. Colours are checked separately through palette indices, which combine a hue and a shade.
 */
#include "canvas8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The canvas as rows of '#' (drawn) and '.', for readable expectations.
std::string drawn_rows(const Canvas8& canvas) {
    std::string rows;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) rows += canvas.drawn(x, y) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

TEST(Canvas8, PaletteIndexKeepsItsHueAndClampsItsShade) {
    EXPECT_EQ(hue_shade(0, 0), 0);
    // Each hue owns 32 entries: 2 * 32 + 10 = 74. A shade of 40 is held at 31, giving 3 * 32 + 31
    // = 127.
    EXPECT_EQ(hue_shade(2, 10), 74);
    EXPECT_EQ(hue_shade(3, 40), 127);
    EXPECT_EQ(hue_shade(4, -3), 128);
    EXPECT_EQ(hue_shade(9, 1), 33);  // hues wrap within the eight
}

TEST(Canvas8, ShapesCoverThePixelsWhoseCentresTheyContain) {
    Canvas8 canvas(6, 5);
    // Centres lie at half coordinates, so x from 1 to 4 holds 1.5, 2.5 and 3.5: three columns, and
    // likewise two rows.
    const CanvasPoint square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    canvas.fill_polygon(square, Paint::flat(1, 5));
    canvas.line({0, 4.5f}, {6, 4.5f}, 1, Paint::flat(2, 7));
    EXPECT_EQ(drawn_rows(canvas), "......\n.###..\n.###..\n......\n######\n");
    EXPECT_EQ(canvas.at(2, 2), hue_shade(1, 5));
    EXPECT_EQ(canvas.at(0, 0), 0);
    EXPECT_FALSE(canvas.drawn(-1, 0));

    Canvas8 disc(7, 7);
    // A pixel offset by (2, 1) from the centre is 2.24 away and inside; one offset by (2, 2) is
    // 2.83 away and outside, which clips the corners.
    disc.fill_circle({3.5f, 3.5f}, 2.6f, Paint::radial(0, 20, {3.5f, 3.5f}, -4));
    EXPECT_EQ(drawn_rows(disc), ".......\n..###..\n.#####.\n.#####.\n.#####.\n..###..\n.......\n");
    EXPECT_EQ(disc.at(3, 3), hue_shade(0, 20));
    EXPECT_EQ(disc.at(1, 3), hue_shade(0, 12));  // two pixels out, four shades each
}

TEST(Canvas8, CropScaleOutlineAndCutKeepTheDrawing) {
    Canvas8 canvas(8, 8);
    // The last two arguments are the far corner, itself included, as are the bounds read back
    // below.
    canvas.fill_rect(2, 3, 4, 4, Paint::flat(5, 9));
    int x0, y0, x1, y1;
    ASSERT_TRUE(canvas.drawn_bounds(x0, y0, x1, y1));
    EXPECT_EQ(x0, 2);
    EXPECT_EQ(y0, 3);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y1, 4);
    const Canvas8 cropped = canvas.cropped(x0, y0, x1, y1);
    EXPECT_EQ(drawn_rows(cropped), "###\n###\n");

    Canvas8 doubled = cropped.scaled(6, 4);
    EXPECT_EQ(drawn_rows(doubled), "######\n######\n######\n######\n");
    EXPECT_EQ(doubled.at(5, 3), hue_shade(5, 9));

    Canvas8 ringed(5, 4);
    ringed.stamp(cropped, 1, 1);
    // The ring grows sideways and up and down but not diagonally, so the corners stay blank.
    ringed.outline(1);
    EXPECT_EQ(drawn_rows(ringed), ".###.\n#####\n#####\n.###.\n");
    Canvas8 hole(5, 4);
    hole.put(2, 1, 1);
    ringed.cut_out(hole);
    EXPECT_FALSE(ringed.drawn(2, 1));
    EXPECT_TRUE(ringed.drawn(1, 1));

    Canvas8 empty(3, 3);
    EXPECT_FALSE(empty.drawn_bounds(x0, y0, x1, y1));
}

}  // namespace

#include "shooter_art_screens.h"

#include <cmath>
#include <string>

#include "shooter_art_shapes.h"
#include "shooter_pack.h"

namespace {

constexpr size_t kStatusFrames = 26;
constexpr size_t kOptionsFrames = 28;
constexpr size_t kLogoFrames = 8;
constexpr size_t kTitleFrames = 15;

// The mouse pointer, an arrow whose tip is the hot spot.
void add_pointer(SpritePackBuilder& pack, int hue) {
    Canvas8 canvas(12, 16);
    const CanvasPoint arrow[] = {{1, 1}, {1, 13.5f}, {4, 10.5f}, {6.2f, 14.5f}, {8, 13.6f}, {5.8f, 9.6f}, {9.8f, 9.6f}};
    canvas.fill_polygon(arrow, Paint::vertical(hue, 31, 1, -0.8f));
    canvas.outline(hue_shade(hue, 2));
    pack.add(canvas, 1, 1);
}

TextLook digit_look() {
    TextLook look;
    look.scale = 2;
    look.hue = 5;
    look.top_shade = 31;
    look.bottom_shade = 17;
    look.bevel = true;
    look.outline = hue_shade(5, 3);
    return look;
}

// Fire power 0-2: one, two or three of the gauge's lamps lit.
void add_power_gauge(SpritePackBuilder& pack, int power) {
    Canvas8 canvas(60, 12);
    fill_round_rect(canvas, 0, 0, 59, 11, 3, Paint::flat(0, 5));
    const int lit_hues[3] = {1, 5, 6};
    for (int lamp = 0; lamp < 3; ++lamp) {
        const int x0 = 3 + 19 * lamp;
        const bool lit = lamp <= power;
        fill_round_rect(canvas, x0, 2, x0 + 16, 9, 2,
                        lit ? Paint::vertical(lit_hues[lamp], 30, 2, -2.2f) : Paint::vertical(0, 9, 2, -0.6f));
    }
    pack.add(canvas, 0, 0);
}

void add_life_icon(SpritePackBuilder& pack) {
    Canvas8 canvas(18, 18);
    draw_player_ship(canvas, ShipBuild::Rover, {9, 9}, 15, 0);
    pack.add(canvas, 1, 1);
}

// The box that slides in over the panel for special missions and the pause
// menu. Fully shown it is drawn at x 474, six columns left of the panel, and
// reaches the screen's right edge: its first six columns stay empty, so the
// box keeps to the panel and the play field shows whole beside it.
void add_message_box(SpritePackBuilder& pack) {
    constexpr int kWidth = 166, kLeft = 6, kRight = kWidth - 1;
    Canvas8 canvas(kWidth, 120);
    fill_round_rect(canvas, kLeft, 0, kRight, 119, 6, Paint::flat(3, 13));
    fill_round_rect(canvas, kLeft + 2, 2, kRight - 2, 117, 5, Paint::flat(3, 19));
    fill_round_rect(canvas, kLeft + 4, 4, kRight - 4, 115, 4, Paint::flat(3, 4));
    for (int y = 5; y < 115; y += 2)
        canvas.line({kLeft + 5, static_cast<float>(y) + 0.5f}, {kRight - 4, static_cast<float>(y) + 0.5f}, 1,
                    Paint::flat(3, 3));
    for (float x : {kLeft + 8.0f, kRight - 7.0f})
        for (float y : {8.0f, 112.0f}) canvas.dome({x, y}, 2, 2, 0, 0, 10, 26);
    pack.add(canvas, 0, 0);
}

// The special weapons' icons, 1 guided missile to 5 nuclear warhead.
void add_weapon_icon(SpritePackBuilder& pack, int weapon) {
    Canvas8 canvas(30, 26);
    const CanvasPoint c{15, 13};
    switch (weapon) {
        case 1:  // guided missile curving up
            for (int puff = 0; puff < 4; ++puff)
                canvas.fill_circle({4.0f + 3 * static_cast<float>(puff), 22.0f - 2.5f * static_cast<float>(puff)},
                                   1.5f + 0.3f * static_cast<float>(puff), Paint::flat(0, 12 + 3 * puff));
            canvas.fill_ellipse({18, 10}, 3, 9, 0.7f, Paint::flat(0, 24));
            canvas.fill_ellipse({23.5f, 4.5f}, 2.2f, 3, 0.7f, Paint::flat(4, 24));
            canvas.fill_circle({13, 16}, 2.5f, Paint::flat(6, 28));
            break;
        case 2:  // autocannon: barrels and a muzzle flash
            canvas.dome({8, 13}, 6, 7, 0, 0, 6, 22);
            for (int barrel = -1; barrel <= 1; ++barrel)
                canvas.line({10, 13.0f + 3.5f * static_cast<float>(barrel)},
                            {23, 13.0f + 2.5f * static_cast<float>(barrel)}, 2, Paint::flat(0, 18 - 3 * barrel));
            canvas.fill_circle({26, 13}, 3, Paint::flat(5, 30));
            break;
        case 3:  // shotgun: five pellets fanning out
            for (int pellet = 0; pellet < 5; ++pellet) {
                const float angle = -kPi / 2 + (static_cast<float>(pellet) - 2) * 0.35f;
                const CanvasPoint to{c.x + 11 * std::cos(angle), 23 + 20 * std::sin(angle)};
                canvas.line({c.x, 23}, to, 1, Paint::flat(6, 12));
                canvas.dome(to, 2.2f, 2.2f, 0, 6, 14, 30);
            }
            break;
        case 4:  // neutron beam
            canvas.fill_ellipse(c, 4, 12, 0, Paint::radial(3, 30, c, -1.6f));
            canvas.ring(c, 7, 1.5f, Paint::flat(3, 22));
            canvas.ring(c, 11, 1, Paint::flat(3, 14));
            break;
        default: {  // nuclear warhead with its warning sign
            canvas.dome({c.x, c.y}, 6, 11, 0, 0, 6, 22);
            canvas.fill_circle({c.x, c.y + 1}, 4.5f, Paint::flat(5, 28));
            for (int blade = 0; blade < 3; ++blade) {
                const float angle = -kPi / 2 + static_cast<float>(blade) * 2 * kPi / 3;
                const CanvasPoint tri[] = {
                    {c.x, c.y + 1},
                    {c.x + 4.5f * std::cos(angle - 0.5f), c.y + 1 + 4.5f * std::sin(angle - 0.5f)},
                    {c.x + 4.5f * std::cos(angle + 0.5f), c.y + 1 + 4.5f * std::sin(angle + 0.5f)}};
                canvas.fill_polygon(tri, Paint::flat(0, 3));
            }
            canvas.fill_circle({c.x, c.y + 1}, 1, Paint::flat(5, 28));
            break;
        }
    }
    canvas.outline(hue_shade(0, 2));
    pack.add(canvas, 0, 0);
}

// The reticle's pieces, tinted red: the centre cross, then the brackets at
// the right, bottom, left and top edges of the box closing in.
void add_reticle_piece(SpritePackBuilder& pack, int piece) {
    Canvas8 canvas(15, 15);
    const Paint red = Paint::flat(4, 18);
    if (piece == 0) {
        for (float d : {-1.0f, 1.0f}) {
            canvas.line({7.5f + 2 * d, 7.5f}, {7.5f + 6 * d, 7.5f}, 1, red);
            canvas.line({7.5f, 7.5f + 2 * d}, {7.5f, 7.5f + 6 * d}, 1, red);
        }
    } else {
        // Direction the bracket opens toward the box's middle.
        const float open_x[5] = {0, -1, 0, 1, 0};
        const float open_y[5] = {0, 0, -1, 0, 1};
        const float along_x = open_y[piece] != 0 ? 1.0f : 0.0f, along_y = open_x[piece] != 0 ? 1.0f : 0.0f;
        const CanvasPoint a{7.5f - 6 * along_x, 7.5f - 6 * along_y}, b{7.5f + 6 * along_x, 7.5f + 6 * along_y};
        canvas.line(a, b, 2, red);
        canvas.line(a, {a.x + 3 * open_x[piece], a.y + 3 * open_y[piece]}, 2, red);
        canvas.line(b, {b.x + 3 * open_x[piece], b.y + 3 * open_y[piece]}, 2, red);
    }
    pack.add(canvas, 7, 7);
}

bool write_status_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    for (int power = 0; power < 3; ++power) add_power_gauge(pack, power);  // 0-2
    add_life_icon(pack);                                                   // 3
    add_message_box(pack);                                                 // 4
    for (char digit = '0'; digit <= '9'; ++digit)                          // 5-14
        pack.add(render_text(art.content().base_glyphs, std::string_view(&digit, 1), digit_look()), 0, 0);
    for (int weapon = 1; weapon <= 5; ++weapon) add_weapon_icon(pack, weapon);  // 15-19
    add_pointer(pack, 0);                                                       // 20
    for (int piece = 0; piece < 5; ++piece) add_reticle_piece(pack, piece);     // 21-25
    return pack.save(art.graphics_file("status.spk"), kStatusFrames, error);
}

TextLook menu_text_look(bool selected) {
    TextLook look;
    look.scale = 2;
    look.hue = selected ? 5 : 2;
    look.top_shade = selected ? 31 : 26;
    look.bottom_shade = selected ? 20 : 13;
    look.bevel = true;
    look.outline = hue_shade(look.hue, 2);
    return look;
}

// Options items are drawn at the top of their 50-pixel band; their art sits
// this far down so it is centred in the band.
constexpr int kBandInset = 10;

void add_option_item(ArtContext& art, SpritePackBuilder& pack, const std::string& text, bool selected) {
    const GlyphSet& glyphs = art.content().base_glyphs;
    const int width = text_width(glyphs, text, menu_text_look(selected)) + 16;
    Canvas8 canvas(width + 2, 32);
    if (selected) fill_round_rect(canvas, 0, 0, width, 29, 8, Paint::vertical(3, 10, 0, -0.2f));
    draw_text(canvas, glyphs, 8, 7, text, menu_text_look(selected));
    pack.add(canvas, 0, -kBandInset);
}

// A pill holding a lamp or a word; a selected one gets a bright rim.
Canvas8 option_pill(int width, bool selected) {
    Canvas8 canvas(width, 28);
    if (selected) fill_round_rect(canvas, 0, 0, width - 1, 27, 13, Paint::flat(5, 27));
    fill_round_rect(canvas, 2, 2, width - 3, 25, 11, Paint::vertical(0, 14, 2, -0.35f));
    return canvas;
}

void add_switch(ArtContext& art, SpritePackBuilder& pack, bool on, bool selected) {
    Canvas8 canvas = option_pill(84, selected);
    canvas.dome({16, 14}, 7, 7, 0, on ? 1 : 4, on ? 14 : 3, on ? 31 : 12);
    draw_text(canvas, art.content().base_glyphs, 30, 6, art.word(on ? "options.on" : "options.off"),
              menu_text_look(selected));
    pack.add(canvas, 0, -kBandInset);
}

void add_lives_mark(SpritePackBuilder& pack, bool on) {
    Canvas8 canvas(18, 18);
    draw_player_ship(canvas, ShipBuild::Rover, {9, 9}, 16, 0);
    if (!on) canvas.shift_shades(-14);
    pack.add(canvas, 1, -16 + 1);
}

void add_difficulty(ArtContext& art, SpritePackBuilder& pack, const char* key, int hue, bool selected) {
    Canvas8 canvas = option_pill(124, selected);
    TextLook look = menu_text_look(selected);
    look.hue = hue;
    look.outline = hue_shade(hue, 2);
    draw_text_centred(canvas, art.content().base_glyphs, 62, 6, art.word(key), look);
    pack.add(canvas, 0, -kBandInset);
}

bool write_options_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    // 0: the heading, drawn at (160, 14) and centred over the 480-pixel field.
    const Canvas8 heading = render_text(art.content().base_glyphs, art.word("options.heading"), gold_heading_look(4, 3));
    pack.add(heading, heading.width() / 2 - 80, 0);
    add_pointer(pack, 5);                  // 1
    for (int item = 1; item <= 7; ++item)  // 2-15
        for (bool selected : {false, true})
            add_option_item(art, pack, art.word("options.item" + std::to_string(item)), selected);
    for (bool on : {true, false})  // 16-19
        for (bool selected : {false, true}) add_switch(art, pack, on, selected);
    add_lives_mark(pack, false);  // 20
    add_lives_mark(pack, true);   // 21
    const struct {
        const char* key;
        int hue;
    } levels[] = {{"options.easy", 1}, {"options.normal", 5}, {"options.hard", 4}};
    for (const auto& level : levels)  // 22-27
        for (bool selected : {false, true}) add_difficulty(art, pack, level.key, level.hue, selected);
    return pack.save(art.graphics_file("options.spk"), kOptionsFrames, error);
}

// The emblem that zooms in when a mission is won: a ringed planet with the
// player's ship flying past it.
Canvas8 logo_emblem() {
    Canvas8 canvas(200, 112);
    draw_ringed_planet(canvas, {100, 56}, 34, 3, 6);
    for (CanvasPoint star : {CanvasPoint{18, 20}, CanvasPoint{180, 90}, CanvasPoint{170, 16}, CanvasPoint{28, 96}}) {
        canvas.line({star.x - 4, star.y}, {star.x + 4, star.y}, 1, Paint::flat(5, 28));
        canvas.line({star.x, star.y - 4}, {star.x, star.y + 4}, 1, Paint::flat(5, 28));
    }
    Canvas8 ship(40, 40);
    draw_player_ship(ship, ShipBuild::Fighter, {20, 20}, 30, 0.5f);
    canvas.stamp(ship, 132, 46);
    return canvas;
}

bool write_logo_pack(ArtContext& art, std::string& error) {
    SpritePackBuilder pack;
    const Canvas8 emblem = logo_emblem();
    // Every frame is centred 10 pixels plus half the emblem below the point it
    // is drawn at, so the zoom grows about one place and clears the banner text.
    const int centre_below = 10 + emblem.height() / 2;
    for (int frame = 0; frame < 8; ++frame) {
        const int width = emblem.width() * (frame + 1) / 8, height = emblem.height() * (frame + 1) / 8;
        const Canvas8 scaled = emblem.scaled(width, height);
        pack.add(scaled, width / 2, height / 2 - centre_below);
    }
    return pack.save(art.graphics_file("logo.spk"), kLogoFrames, error);
}

// The title's big two-line logo; the second frame adds glints that blink.
Canvas8 title_logo(ArtContext& art, bool glints) {
    const GlyphSet& glyphs = art.content().base_glyphs;
    Canvas8 canvas(400, 150);
    const TextLook look = gold_heading_look(8, 6);
    draw_text_centred(canvas, glyphs, 200, 0, art.word("title.logo.line1"), look);
    draw_text_centred(canvas, glyphs, 200, 64, art.word("title.logo.line2"), look);
    if (glints) {
        for (CanvasPoint glint :
             {CanvasPoint{120, 10}, CanvasPoint{262, 40}, CanvasPoint{76, 74}, CanvasPoint{300, 100}}) {
            canvas.line({glint.x - 6, glint.y}, {glint.x + 6, glint.y}, 1, Paint::flat(0, 31));
            canvas.line({glint.x, glint.y - 6}, {glint.x, glint.y + 6}, 1, Paint::flat(0, 31));
            canvas.fill_circle(glint, 1.5f, Paint::flat(0, 31));
        }
    }
    return canvas;
}

// The title menu: frame 3 is drawn at (320, menu y) and the pointer's y
// inside it puts the items' middles 64, 114 and 162 pixels down.
constexpr int kMenuWidth = 132;
constexpr int kMenuHeight = 196;
constexpr int kMenuItemMiddles[3] = {64, 114, 162};
const char* const kMenuItemKeys[3] = {"title.menu.play", "title.menu.options", "title.menu.exit"};

Canvas8 title_menu(ArtContext& art) {
    const GlyphSet& glyphs = art.content().base_glyphs;
    Canvas8 canvas(kMenuWidth, kMenuHeight);
    fill_round_rect(canvas, 0, 0, kMenuWidth - 1, kMenuHeight - 1, 8, Paint::flat(3, 14));
    fill_round_rect(canvas, 2, 2, kMenuWidth - 3, kMenuHeight - 3, 7, Paint::vertical(3, 6, 2, -0.02f));
    TextLook heading;
    heading.hue = 5;
    heading.top_shade = 30;
    heading.bottom_shade = 20;
    draw_text_centred(canvas, glyphs, kMenuWidth / 2, 14, art.word("title.menu.heading"), heading);
    canvas.line({12, 30}, {kMenuWidth - 12.0f, 30}, 1, Paint::flat(3, 16));
    for (int item = 0; item < 3; ++item)
        draw_text_centred(canvas, glyphs, kMenuWidth / 2, kMenuItemMiddles[item] - 8, art.word(kMenuItemKeys[item]),
                          menu_text_look(false));
    return canvas;
}

Canvas8 title_selection(ArtContext& art, int item) {
    Canvas8 canvas(kMenuWidth, kMenuHeight);
    const int middle = kMenuItemMiddles[item];
    fill_round_rect(canvas, 6, middle - 15, kMenuWidth - 7, middle + 14, 8, Paint::flat(5, 26));
    fill_round_rect(canvas, 8, middle - 13, kMenuWidth - 9, middle + 12, 7,
                    Paint::vertical(3, 12, static_cast<float>(middle - 13), -0.2f));
    draw_text_centred(canvas, art.content().base_glyphs, kMenuWidth / 2, middle - 8, art.word(kMenuItemKeys[item]),
                      menu_text_look(true));
    return canvas;
}

// The fighter with its engines burning; `flame` is the flames' length.
Canvas8 flying_ship(int canvas_size, float length, float flame) {
    Canvas8 canvas(canvas_size, canvas_size);
    const CanvasPoint c{static_cast<float>(canvas_size) / 2, static_cast<float>(canvas_size) / 2 - flame / 2};
    draw_engine_flames(canvas, c, length, flame);
    draw_player_ship(canvas, ShipBuild::Fighter, c, length, 0);
    return canvas;
}

bool write_title_pack(ArtContext& art, std::string& error) {
    const GlyphSet& glyphs = art.content().base_glyphs;
    SpritePackBuilder pack;
    pack.add(title_logo(art, false), 0, 0);  // 0, 1 drawn at (40, logo y)
    pack.add(title_logo(art, true), 0, 0);
    // The subtitle and its planet are drawn at y 235 and 220, where the
    // roaming ship flies (its centre keeps between about 250 and 330 once
    // the logo is in place); their hot spots lift them above it, under the
    // logo.
    constexpr int kTitleLift = 85;
    {  // 2 the subtitle, tinted in by the fade at (30, 235)
        TextLook look;
        look.scale = 2;
        look.hue = 2;
        look.top_shade = 24;
        look.bottom_shade = 14;
        look.bevel = true;
        pack.add(render_text(glyphs, art.word("title.subtitle"), look), 0, kTitleLift);
    }
    pack.add(title_menu(art), 0, 0);                                                  // 3
    for (int item = 0; item < 3; ++item) pack.add(title_selection(art, item), 0, 0);  // 4-6
    {                                                                                 // 7 the footer at (6, 472)
        TextLook look;
        look.top_shade = 20;
        look.bottom_shade = 16;
        pack.add(render_text(art.content().small_glyphs, art.word("title.footer"), look), 0, 0);
    }
    for (int bounce = 0; bounce < 4; ++bounce)
        pack.add_centred(flying_ship(72, 52, 5 + 2.5f * static_cast<float>(bounce)));  // 8-11
    {  // 12 the ending's ship, drawn at x 220 and centred over the field
        const Canvas8 ship = flying_ship(150, 100, 30);
        pack.add(ship, ship.width() / 2 - 20, ship.height() / 2);
    }
    pack.add_unused();  // 13
    {                   // 14 a small ringed planet beside the subtitle, at (350, logo y + 220)
        Canvas8 planet(96, 56);
        draw_ringed_planet(planet, {48, 28}, 14, 2, 5);
        pack.add(planet, 0, kTitleLift);
    }
    return pack.save(art.graphics_file("title.spk"), kTitleFrames, error);
}

}  // namespace

bool write_screen_packs(ArtContext& art, std::string& error) {
    return write_status_pack(art, error) && write_options_pack(art, error) && write_logo_pack(art, error) &&
           write_title_pack(art, error);
}

// Drawing into the menu map: relief pictures into the heights, terrain and attribute writes, the colour plane.
#pragma once

#include <cstdint>

struct aciTerrainPiece;

// Relief pictures: w x h bytes, 128 the zero height.

// Every byte becomes 128 + (((src - 128) * scale) >> 8); scale 256 copies.
void relief_scale(int w, int h, int scale, const uint8_t* src, uint8_t* dst);
// For the first h - skip rows: the first `keep` bytes copied, bytes keep .. w - 2 become
// level - 128 + (((src - 128) * scale) >> 8) (kept to 8 bits), the last byte copied; scale 256 copies rows whole.
void relief_scale_rows(int w, int h, int scale, const uint8_t* src, uint8_t* dst, int keep, int skip, int level);

// Wrapping writes (x modulo 2048, lines modulo the map height; lines not loaded are left alone).
// Heights data + level - 128 (limited to 0..255) where the mode selects: 1 data != 128, 2 every pixel,
// 0 data != 128 or mask != 128; other modes write nothing.
void imap_put_relief(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level, int mode);
// As imap_put_relief; modes 0 and 1 also set the terrain type of every written pixel.
void imap_put_relief_terrain(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level,
                             int mode, int terrain);
// Where data != 0: height + data - level, limited to 0..255.
void imap_add_relief(int x, int y, int w, int h, const uint8_t* data, int level);
// Terrain type `from` becomes `to`.
void imap_recolour(int x, int y, int w, int h, int from, int to);
void imap_read_heights(int x, int y, int w, int h, uint8_t* out);
void imap_read_attr(int x, int y, int w, int h, uint8_t* out);
void imap_write_attr(int x, int y, int w, int h, const uint8_t* data);

// Direct writes (no wrapping): w bytes per line into lines y .. y + h - 1 from x; what falls outside the map
// or on a line not loaded is left out.
void imap_write_rows(int x, int y, int w, int h, const uint8_t* src);
void imap_write_attr_rows(int x, int y, int w, int h, const uint8_t* src);

// Direct, into the colour plane: mode 0 writes data != 0 where the height < level (every data != 0 when level
// is above 255); mode 1 every byte where the height < level; other modes every byte.
void imap_put_masked(int x, int y, int w, int h, const uint8_t* data, unsigned level, int mode);
// The picture onto the screen at (x - iscreen_window_x, y), every byte opaque.
void imap_show_sprite(int x, int y, int w, int h, const uint8_t* data);

// Wrapping: every height of the rectangle becomes value (its low byte).
void imap_fill_heights(int x, int y, int w, int h, int value);
// The same as imap_read_heights.
void imap_copy_heights(int x, int y, int w, int h, uint8_t* out);
// Wrapping read of the colour plane, row by row.
void imap_read_colours(int x, int y, int w, int h, uint8_t* out);
// Straight to the screen, pixel by pixel, at screen column x - iscreen_window_x and row y for the pixels inside
// the window: the picture's byte where the map's height (wrapping) < level (with flag 0 only where the byte is
// not 0), the map's colour elsewhere.
void imap_show_masked(int x, int y, int w, int h, const uint8_t* data, int level, int flag);
// As imap_show_masked with a control picture: control 0 shows the map's colour, 1 the masked picture, any other
// value n the map's colour lowered by n (not below 0) when that is below level, else the map's colour.
void imap_show_shaded(int x, int y, int w, int h, const uint8_t* data, int level, const uint8_t* control, int flag);

// Byte buffers of buf_w x buf_h: the picture at (x, y), clipped; buffer_put_relief skips the bytes 128.
void buffer_put_relief(int x, int y, int w, int h, int buf_w, int buf_h, const uint8_t* data, uint8_t* buf);
void buffer_put(int x, int y, int w, int h, int buf_w, int buf_h, const uint8_t* data, uint8_t* buf);

// A location's terrain piece: plane 0 into the heights and plane 1 into the attributes (direct writes, as
// imap_write_rows and imap_write_attr_rows); further planes are not used.
void aciPutTerrainPiece(const aciTerrainPiece& piece);

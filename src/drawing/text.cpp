// Text drawing on FreeType, laid out and drawn the way SDL_ttf 2.0's blended
// rendering does it: glyphs hinted by FreeType's default, placed by their
// rounded metrics rather than their bitmaps' offsets, coverage as alpha.
#include "drawing/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

DRAWING_NAMES_BEGIN

namespace {

// A glyph's rounded metrics in pixels and its coverage, rendered once.
struct Glyph {
  bool loaded = false;
  FT_UInt index = 0;
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  int yOffset = 0;  // rows from the top of the line to the glyph's top
  int advance = 0;
  int rows = 0, width = 0, pitch = 0;
  std::vector<Uint8> coverage;
};

FT_Library library = nullptr;
int openCount = 0;  // TTF_Init calls not yet matched by TTF_Quit

// 26.6 fixed point to whole pixels, rounded up or down.
int ceilPixels(FT_Pos value) { return static_cast<int>(((value + 63) & -64) / 64); }
int floorPixels(FT_Pos value) { return static_cast<int>((value & -64) / 64); }

}  // namespace

// Latin-1 text has 256 characters, so every glyph the font draws has a slot.
struct TTF_Font {
  FT_Face face = nullptr;
  int ascent = 0, descent = 0, height = 0, lineSkip = 0;
  Glyph glyphs[256];
};

namespace {

bool loadGlyph(TTF_Font* font, Uint8 character) {
  Glyph& glyph = font->glyphs[character];
  if (glyph.loaded) return true;
  FT_Face face = font->face;
  glyph.index = FT_Get_Char_Index(face, character);
  if (FT_Load_Glyph(face, glyph.index, FT_LOAD_DEFAULT) != 0) return false;
  const FT_Glyph_Metrics& metrics = face->glyph->metrics;
  glyph.minX = floorPixels(metrics.horiBearingX);
  glyph.maxX = glyph.minX + ceilPixels(metrics.width);
  glyph.maxY = floorPixels(metrics.horiBearingY);
  glyph.minY = glyph.maxY - ceilPixels(metrics.height);
  glyph.yOffset = font->ascent - glyph.maxY;
  glyph.advance = ceilPixels(metrics.horiAdvance);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.width = static_cast<int>(bitmap.width);
  glyph.pitch = bitmap.pitch;
  glyph.coverage.assign(bitmap.buffer, bitmap.buffer + bitmap.pitch * bitmap.rows);
  glyph.loaded = true;
  return true;
}

// Kerning from the font's kern table between two glyphs, in whole pixels.
int kerning(const TTF_Font* font, FT_UInt previous, FT_UInt current) {
  if (!FT_HAS_KERNING(font->face) || !previous || !current) return 0;
  FT_Vector delta;
  FT_Get_Kerning(font->face, previous, current, FT_KERNING_DEFAULT, &delta);
  return static_cast<int>(delta.x >> 6);
}

// The text's width: from the leftmost ink to the furthest advance or ink.
bool measureWidth(TTF_Font* font, const Uint8* text, int& width) {
  int x = 0, minX = 0, maxX = 0;
  FT_UInt previous = 0;
  for (const Uint8* character = text; *character; ++character) {
    if (!loadGlyph(font, *character)) return false;
    const Glyph& glyph = font->glyphs[*character];
    x += kerning(font, previous, glyph.index);
    if (x + glyph.minX < minX) minX = x + glyph.minX;
    const int right = x + (glyph.advance > glyph.maxX ? glyph.advance : glyph.maxX);
    if (right > maxX) maxX = right;
    x += glyph.advance;
    previous = glyph.index;
  }
  width = maxX - minX;
  return true;
}

// Ors one glyph's coverage into the surface's alpha; overlapping glyphs keep
// the or of their coverages, as SDL_ttf's blended text does. Rows run on into
// the next one where a glyph passes the right edge; nothing leaves the surface.
void drawGlyph(SDL_Surface* surface, const Glyph& glyph, int x, Uint32 colour) {
  Uint32* pixels = static_cast<Uint32*>(surface->pixels);
  const int rowLength = surface->pitch / 4;
  const int end = rowLength * surface->h;
  const int width = glyph.width > glyph.maxX - glyph.minX ? glyph.maxX - glyph.minX : glyph.width;
  for (int row = 0; row < glyph.rows; ++row) {
    const int y = row + glyph.yOffset;
    if (y < 0 || y >= surface->h) continue;
    const Uint8* source = &glyph.coverage[row * glyph.pitch];
    int place = y * rowLength + x + glyph.minX;
    for (int column = 0; column < width && place < end; ++column, ++place) {
      if (place >= 0) pixels[place] |= colour | static_cast<Uint32>(source[column]) << 24;
    }
  }
}

}  // namespace

int TTF_SizeText(TTF_Font* font, const char* text, int* width, int* height) {
  int measured = 0;
  if (!measureWidth(font, reinterpret_cast<const Uint8*>(text), measured)) return -1;
  if (width) *width = measured;
  if (height) *height = font->height;
  return 0;
}

SDL_Surface* TTF_RenderUNICODE_Blended(TTF_Font* font, const Uint16* text, SDL_Color colour) {
  std::string latin1;
  for (const Uint16* character = text; *character; ++character) {
    if (*character > 0xFF) {
      SDL_SetError("Only Latin-1 text is drawn");
      return nullptr;
    }
    latin1 += static_cast<char>(*character);
  }
  return TTF_RenderText_Blended(font, latin1.c_str(), colour);
}

int TTF_Init() {
  if (!library && FT_Init_FreeType(&library) != 0) {
    SDL_SetError("Couldn't init FreeType engine");
    return -1;
  }
  ++openCount;
  return 0;
}

void TTF_Quit() {
  if (openCount == 0 || --openCount > 0) return;
  FT_Done_FreeType(library);
  library = nullptr;
}

int TTF_WasInit() { return openCount; }

TTF_Font* TTF_OpenFont(const char* file, int points) {
  FT_Face face;
  if (!library || FT_New_Face(library, file, 0, &face) != 0) {
    SDL_SetError("Couldn't open font %s", file);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face) || FT_Set_Char_Size(face, 0, points * 64, 0, 0) != 0) {
    SDL_SetError("Couldn't set the size of font %s", file);
    FT_Done_Face(face);
    return nullptr;
  }
  TTF_Font* font = new TTF_Font;
  font->face = face;
  const FT_Fixed scale = face->size->metrics.y_scale;
  font->ascent = ceilPixels(FT_MulFix(face->ascender, scale));
  font->descent = ceilPixels(FT_MulFix(face->descender, scale));
  font->height = font->ascent - font->descent + 1;
  font->lineSkip = ceilPixels(FT_MulFix(face->height, scale));
  return font;
}

void TTF_CloseFont(TTF_Font* font) {
  if (!font) return;
  FT_Done_Face(font->face);
  delete font;
}

void TTF_SetFontStyle(TTF_Font*, int) {}

int TTF_FontLineSkip(const TTF_Font* font) { return font->lineSkip; }

SDL_Surface* TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color colour) {
  const Uint8* characters = reinterpret_cast<const Uint8*>(text);
  int width = 0;
  if (!measureWidth(font, characters, width) || width == 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, font->height, 32, 0x00FF0000,
                                              0x0000FF00, 0x000000FF, 0xFF000000);
  if (!surface) return nullptr;
  const Uint32 pixel = static_cast<Uint32>(colour.r) << 16 | colour.g << 8 | colour.b;
  SDL_FillRect(surface, nullptr, pixel);
  int x = 0;
  FT_UInt previous = 0;
  for (const Uint8* character = characters; *character; ++character) {
    const Glyph& glyph = font->glyphs[*character];
    x += kerning(font, previous, glyph.index);
    // The first glyph's ink left of its origin would fall off the surface.
    if (character == characters && glyph.minX < 0) x -= glyph.minX;
    drawGlyph(surface, glyph, x, pixel);
    x += glyph.advance;
    previous = glyph.index;
  }
  return surface;
}

DRAWING_NAMES_END

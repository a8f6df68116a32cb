#pragma once
// The pictures the shipped configuration documents name (content/config/*.xml), painted in code
// from our own dinosaurs and city, so no binary art is committed: three full-screen menu adverts
// (1200 x 750) and four promoted-game tiles (256 x 256), as PNG files. The build writes them
// beside its copy of the documents (build/config/art/).
#include <string>

namespace content {

// Paints every picture into `dir` (made when missing). False with a reason. The texts are set in
// `boldFont` (empty: the game's own bold face).
bool paintConfigArt(const std::string& dir, std::string* why = nullptr, const std::string& boldFont = {});

}  // namespace content

#pragma once
// The process-wide skin manager. A skin is a Qt style sheet file of our own; the colour scheme
// file, when present beside it, is appended. A skin that cannot be loaded leaves the standard
// look, silently.

#include <QString>

namespace platform {

class SkinManager {
public:
    static SkinManager& instance();
    // Looks for the files in the executable's folder. True when the skin was applied.
    bool loadSkin(const QString& skinFile, const QString& colourScheme);
};

}  // namespace platform

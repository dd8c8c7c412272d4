/*
 * Checks the name under which a picture is sent, whatever the extension of the chosen file.
 */
#include "presentation/features/materials/utils/material_image_normalizer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MaterialImageNormalizerTest, SentFileNames) {
    // Only the last extension is replaced, spaces around the base name go, and an empty base name
    // becomes "material".
    const std::pair<QString, QString> names[] = {
        {"foto.final.png", "foto.final.jpg"}, {".png", "material.jpg"}, {" foto.PNG ", "foto.jpg"},
        {"foto", "foto.jpg"},                 {"", "material.jpg"},    {"foto .webp", "foto.jpg"},
    };
    for (const auto &[name, sent] : names) {
        EXPECT_EQ(normalizeMaterialImageFilename(name), sent) << name.toStdString();
    }
}

}  // namespace
}  // namespace qv

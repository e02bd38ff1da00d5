// The menu display's lights and the picture the disc builder paints for them: each light's
// texture window is the window the builder draws that button's light into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/MenuDisplay.h"
#include "tools/discgen/Catalogue.h"

namespace {

TEST(MenuLights, EveryLightReadsTheWindowTheBuilderPaintsForIt) {
    std::vector<discgen::TextureWindow> windows;
    for (const discgen::TextureWindow& w : discgen::TextureWindows())
        if (std::string(w.image) == "igb/lights.png") windows.push_back(w);
    ASSERT_EQ(windows.size(), static_cast<size_t>(MenuDisplay::kLightCount));
    const char* const names[MenuDisplay::kLightCount] = {"A",        "Y",         "X",      "B",        "START",
                                                         "pad left", "pad right", "pad up", "pad down", "list 0",
                                                         "list 1",   "list 2",    "list 3", "list 4",   "list 5"};
    for (int i = 0; i < MenuDisplay::kLightCount; ++i) {
        SCOPED_TRACE(names[i]);
        const MenuDisplay::LightRow& row = MenuDisplay::s_LightData[i];
        const discgen::TextureWindow& w = windows[static_cast<size_t>(i)];
        EXPECT_STREQ(w.what, names[i]);
        EXPECT_FLOAT_EQ(row.u, w.u);
        EXPECT_FLOAT_EQ(row.v, w.v);
        EXPECT_FLOAT_EQ(row.du, w.du);
        EXPECT_FLOAT_EQ(row.dv, w.dv);
    }
}

}  // namespace

// Texts, their pool, the per-owner lists and the six-line messages, drawn on a recording
// renderer (and, for the frame bracket, its small rasteriser).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"
#include "ui/TextManager.h"
#include "ui/TextMessage.h"

namespace {

using TextPoolTest = UiTest;

TEST_F(TextPoolTest, HoldsOneHundredTextsAndTakesOneInWhenOneGoes) {
    std::vector<Text*> texts;
    for (int i = 0; i < Text::kPoolTexts; ++i) {
        Text* t = new Text("AB", 1.0f, nullptr);
        ASSERT_NE(t, nullptr) << "text " << i;
        texts.push_back(t);
    }
    // A null block constructs nothing: no crash, no Text.
    EXPECT_EQ(new Text("C", 1.0f, nullptr), nullptr);
    // The capacity constructor draws on the same pool, so it fails in the same way.
    EXPECT_EQ(new Text(8, 1.0f, nullptr), nullptr);
    EXPECT_EQ(Text::LiveTexts(), Text::kPoolTexts);

    // A block from the middle, not the last one handed out: whichever Text goes, its block must
    // serve again.
    delete texts[37];
    texts[37] = new Text("D", 1.0f, nullptr);
    ASSERT_NE(texts[37], nullptr);
    // The Text was made for one character and now takes 24 at twice the scale, so a block shared
    // with a neighbour would be overwritten here.
    texts[37]->SetText("DDDDDDDDDDDDDDDDDDDDDDDD", 2.0f);  // its block is whole: ASan watches
    EXPECT_EQ(new Text("E", 1.0f, nullptr), nullptr);

    // The kept-back blocks serve only inside their scope, six of them.
    {
        // Declared before kept, so the six Texts are deleted while the reservation still stands.
        // The ordinary Texts are all alive at this point, which leaves only the kept-back blocks
        // to serve these requests.
        Text::ReservedBlocks reserved;
        std::vector<std::unique_ptr<Text>> kept;
        for (int i = 0; i < Text::kReservedTexts; ++i) {
            kept.emplace_back(new Text(80, 1.0f, nullptr));
            ASSERT_NE(kept.back(), nullptr);
        }
        EXPECT_EQ(new Text("F", 1.0f, nullptr), nullptr);
    }
    // TearDown expects no live Text, so the test has to delete what it made with plain new.
    for (Text* t : texts) delete t;
}

TEST_F(TextPoolTest, ShutDownLeavesTheStorageOfLiveTextsAlone) {
    Text* survivor = new Text("LATE", 1.0f, nullptr);
    ASSERT_NE(survivor, nullptr);
    Text::FreeTextPool();  // reports the survivor and keeps the pool
    survivor->SetText("STILL HERE", -1.0f);
    EXPECT_EQ(Text::LiveTexts(), 1);
    // With the survivor gone, the second FreeTextPool finds no live Text and does close the pool,
    // which the null from the next new shows.
    delete survivor;
    Text::FreeTextPool();
    EXPECT_EQ(new Text("X", 1.0f, nullptr), nullptr) << "a closed pool makes nothing";
    // Opens the pool again, so that TearDown meets the state SetUp left.
    Text::InitialiseTextPool();
}

// A block's next Text reuses the engine attributes its last one drew with: none of that
// Text's glyphs, colour or fade may show in the new one.
TEST_F(TextPoolTest, ANewTextInAUsedBlockStartsAsANewOneDoes) {
    Text* old = new Text("ABCDEFGH", 2.0f, nullptr);
    ASSERT_NE(old, nullptr);
    // Gives the block a past that would be seen if it leaked: eight glyphs at double scale, red, a
    // quarter opaque, and half a second of ageing.
    old->SetColour(1, 0, 0, 0.25f);
    old->age = 0;
    old->Update(0.5f);
    delete old;

    Text* text = new Text("B", 1.0f, nullptr);
    // After the delete, old serves only as an address to compare with; it must not be
    // dereferenced.
    ASSERT_EQ(text, old) << "the freed block is handed out first";
    EXPECT_EQ(text->GetColour(), (eng::Vec4f{1, 1, 1, 1}));
    text->SetPosition({50, 100, 0});
    // Drawn drops quads without area, so cells left empty do not count, but a visible leftover of
    // the eight old glyphs would.
    std::vector<eng::QuadRecord> drawn = Drawn(Frame([&] {
        Text::BeginRender();
        text->Render();
        Text::EndRender();
    }));
    ASSERT_EQ(drawn.size(), 1u) << "only the new glyph";
    EXPECT_FLOAT_EQ(drawn[0].right - drawn[0].left, textlayout::TextWidth("B"));
    delete text;

    // The same block a third time, now through the capacity form: the capacity must be the 4 asked
    // for, not the 8 characters the first Text held.
    Text* empty = new Text(4, 1.0f, nullptr);
    ASSERT_EQ(empty, old);
    EXPECT_EQ(empty->capacity, 4);
    EXPECT_TRUE(Drawn(Frame([&] { empty->Render(); })).empty()) << "an empty Text draws nothing";
    delete empty;
}

using TextTest = UiTest;

TEST_F(TextTest, AgesDriftsAndFadesOnlyOnceItsAgeIsSet) {
    Text still("STILL", 1.0f, nullptr);
    still.SetPosition({10, 20, 5});
    still.SetColour(0, 1, 1, 1);
    Text floating("250", 1.0f, nullptr);
    floating.SetPosition({100, 200, 0});
    // Setting the age is what starts the drift and the fade; still never gets one and must come
    // through the same updates unchanged.
    floating.age = 0;
    floating.velocity = {0, -20, 0};
    for (int i = 0; i < 60; ++i) {
        still.Update(1.0f / 60.0f);
        floating.Update(1.0f / 60.0f);
    }
    // Exact comparison is right here, as an unaged Text has no arithmetic done on its position.
    // The drifting one is compared with a tolerance because 1/60 has no exact float.
    EXPECT_EQ(still.position.x, 10);
    EXPECT_EQ(still.position.y, 20);
    EXPECT_EQ(still.position.z, 0) << "a position is always on the screen plane";
    EXPECT_EQ(still.GetColour().w, 1);
    // Sixty steps of 1/60 make one second: y goes from 200 by -20 to 180, and alpha is down to
    // 0.5, half of the two-second lifetime.
    EXPECT_NEAR(floating.position.y, 180, 1e-3);
    EXPECT_EQ(floating.position.x, 100);
    EXPECT_NEAR(floating.GetColour().w, 0.5f, 1e-4);
    // Two seconds more bring the age to 3. The same slope would give 1 - 3/2 = -0.5, so this
    // catches a missing lower limit.
    for (int i = 0; i < 120; ++i) floating.Update(1.0f / 60.0f);
    EXPECT_EQ(floating.GetColour().w, 0) << "alpha stops at 0";
}

TEST_F(TextTest, ARetextDrawsOnlyTheNewGlyphs) {
    Text text("ABC", 1.0f, nullptr);
    EXPECT_EQ(text.font, FontManager::GetFont(FontManager::FONT_BUILT_IN)) << "no disc font: the one there is";
    text.SetPosition({50, 100, 0});
    const float widthB = textlayout::TextWidth("B");
    // Same length as before, but only B has a glyph. The first and last cells must be overwritten
    // with empty quads, or the old A and C would stay. The scale of -1 keeps the current one.
    text.SetText("aBc", -1.0f);
    EXPECT_FLOAT_EQ(text.width, widthB) << "characters without a glyph take no room";
    const std::vector<eng::QuadRecord> drawn = Drawn(Frame([&] {
        Text::BeginRender();
        text.Render();
        Text::EndRender();
    }));
    ASSERT_EQ(drawn.size(), 1u) << "the A and C of the older text must not show";
    // B starts exactly at the Text's x, since the a before it has no width.
    EXPECT_FLOAT_EQ(drawn[0].left, 50);
    EXPECT_FLOAT_EQ(drawn[0].right, 50 + widthB);
    // The position is the lower left corner and screen y grows downward, so a 24-high glyph at y
    // 100 reaches up to 76.
    EXPECT_FLOAT_EQ(drawn[0].bottom, 100);
    EXPECT_FLOAT_EQ(drawn[0].top, 76);
    // The glyph's cell upright: its top edge (v) at the quad's top, its bottom edge below it
    // in texture space, which grows upward.
    const Font& font = *text.font;
    float u = 0, v = 0;
    ASSERT_TRUE(font.GetChar('B', u, v));
    EXPECT_FLOAT_EQ(drawn[0].uvTopLeft.x, u);
    EXPECT_FLOAT_EQ(drawn[0].uvTopLeft.y, v);
    // The cell is 24/256 = 0.09375 of the texture high, so the bottom edge has the smaller v.
    EXPECT_FLOAT_EQ(drawn[0].uvBottomLeft.y, v - 24.0f / 256.0f);
    EXPECT_FLOAT_EQ(drawn[0].uvTopRight.x, u + font.GetTexWidth('B'));

    // Empty and then far longer than the first text: the storage has to cope with both on the same
    // object. The long line has 19 letters and 4 spaces, 23 quads with area.
    text.SetText("", -1.0f);
    EXPECT_EQ(text.width, 0);
    EXPECT_TRUE(Drawn(Frame([&] { text.Render(); })).empty());
    text.SetText("A LONGER LINE THAN EVER", -1.0f);
    EXPECT_GE(text.capacity, 23);
    EXPECT_EQ(Drawn(Frame([&] { text.Render(); })).size(), 23u) << "spaces draw their blank cell";
}

// Heights are negative because the text extends upward from its position: 24 at scale 1, 48 at
// scale 2. A scale of 0 or below leaves the 1 given to the constructor.
TEST_F(TextTest, AScaleAboveZeroReplacesTheScale) {
    struct Case {
        float scale;
        float height;
    };
    for (const Case& c : {Case{-1, -24}, Case{0, -24}, Case{2, -48}}) {
        Text text("AB", 1.0f, nullptr);
        text.SetText("AB", c.scale);
        EXPECT_EQ(text.height, c.height) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(text.width, textlayout::TextWidth("AB", c.scale > 0 ? c.scale : 1));
    }
    // The capacity form ignores its scale: the clock's Text(8, 0.5) draws at scale 1.
    Text clock(8, 0.5f, nullptr);
    EXPECT_EQ(clock.width, 0);
    // Passing -1 keeps whatever scale the constructor set, so the 1 read back below is the
    // constructor's own and not this call's.
    clock.SetText("1:00", -1.0f);
    EXPECT_EQ(clock.scale, 1);
    EXPECT_EQ(clock.height, -24);
}

TEST_F(TextTest, TheBracketDrawsInTheScreenFrameOfTheViewportAndRestoresTheStates) {
    // Without this the recorder is not asked for pixels, and inkBox reads them through Picture.
    m_pRecorder->SetRasterise(true);
    Text text("M", 1.0f, nullptr);
    text.SetPosition({100, 200, 0});
    // A recognisable matrix put in place before the bracket, so that the last check can tell a
    // restored matrix from an identity one.
    eng::Matrix4f before;
    before.MakeTranslation({7, 8, 9});
    m_pVisualContext->SetMatrix(eng::MatrixStack::ModelView, before);

    // The lower-right quarter of the screen: the 640 x 480 frame shrinks into it.
    auto inkBox = [&](const eng::Viewport& viewport, int box[4]) {
        Frame([&] {
            m_pVisualContext->ClearRenderDestination(eng::kClearColour | eng::kClearDepth);
            m_pVisualContext->SetViewport(viewport);
            Text::BeginRender();
            text.Render();
            Text::EndRender();
        });
        const std::vector<uint8_t>& picture = m_pRecorder->Picture();
        // The box is min x, min y, max x, max y and starts inside out, so the first lit pixel sets
        // all four. If nothing is drawn it stays at 1048576 and -1, and the comparison of the two
        // boxes fails: 1048576 is far from 320 + 524288.
        box[0] = box[1] = 1 << 20;
        box[2] = box[3] = -1;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Four bytes a pixel, 640 pixels a row; offset 1 is green, which the white text
                // lights and the cleared background does not.
                if (picture[(static_cast<size_t>(y) * 640 + x) * 4 + 1] > 128) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
            }
        }
    };
    int full[4], half[4];
    inkBox({0, 0, 640, 480}, full);
    inkBox({320, 240, 320, 240}, half);
    // The M's cell runs from x 100 and from y 176 to 200, so its ink must stay within that.
    EXPECT_GE(full[0], 100);
    EXPECT_LE(full[2], 100 + textlayout::TextWidth("M"));
    EXPECT_LE(full[3], 200);
    EXPECT_GE(full[1], 176);
    // Screen positions are halved and then moved by the viewport's corner: x 100 lands at 320 + 50
    // = 370, y 200 at 240 + 100 = 340. Two pixels of slack cover the rounding of the smaller
    // glyph.
    EXPECT_NEAR(half[0], 320 + full[0] / 2, 2);
    EXPECT_NEAR(half[3], 240 + full[3] / 2, 2);

    // Both frames have closed their bracket by now, so these are the states EndRender leaves for
    // whoever draws next.
    const eng::ImmediateState& s = m_pVisualContext->GetImmediateState();
    EXPECT_TRUE(s.depthTest);
    EXPECT_TRUE(s.lighting);
    EXPECT_TRUE(s.cull);
    EXPECT_FALSE(s.blend);
    EXPECT_FALSE(s.texturing);
    EXPECT_EQ(m_pVisualContext->GetMatrix(eng::MatrixStack::ModelView).GetTranslation().x, 7);
}

using TextManagerTest = UiTest;

TEST_F(TextManagerTest, AFullListHandsBackTheTextAtItsCursor) {
    TextManager list;
    std::vector<Text*> made;
    for (int i = 0; i < TextManager::kSlots; ++i) made.push_back(list.Create("N", 1.0f, nullptr));
    // Taken with the list full, to show that the three calls below reuse a Text and construct
    // none.
    const int live = Text::LiveTexts();
    Text* a = list.Create("41ST", 1.0f, nullptr);
    Text* b = list.Create(16, 1.0f, nullptr);
    Text* c = list.Create("42ND", 2.0f, nullptr);
    EXPECT_EQ(a, made[0]) << "after slot 39 the cursor stands on slot 0";
    EXPECT_EQ(b, a);
    EXPECT_EQ(c, a);
    EXPECT_EQ(Text::LiveTexts(), live) << "nothing new is made";
    // a, b and c are one object, so its width is that of the last text it was given, at the last
    // scale.
    EXPECT_FLOAT_EQ(c->width, textlayout::TextWidth("42ND", 2.0f)) << "the text form re-texts it";

    list.Destroy(made[5]);
    list.Destroy(made[6]);
    EXPECT_EQ(list.Count(), 38);
    // The cursor is still on slot 0, which is occupied. Placement passes slots 0 to 4, fills 5 and
    // leaves the cursor on 6.
    Text* refill = list.Create("R", 1.0f, nullptr);
    EXPECT_EQ(list.At(5), refill) << "placement steps on to the first empty slot";
    EXPECT_EQ(list.Cursor(), 6);

    list.DestroyAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Cursor(), 0);
    // The Texts themselves are deleted, not merely dropped from the slots.
    EXPECT_EQ(Text::LiveTexts(), 0);
}

TEST_F(TextManagerTest, DestroyingNullOrAStrangersTextChangesNothing) {
    TextManager list;
    // This Text lives on the stack, so a list that deleted it would free memory the pool never
    // handed out. Destroy has to look for the pointer among its own slots first.
    Text stranger("MINE", 1.0f, nullptr);
    list.Destroy(nullptr);
    list.Destroy(&stranger);
    EXPECT_EQ(list.Count(), 0);
    // Were a null counted as a removal, the 40th placement would hunt forever for a free slot.
    for (int i = 0; i < TextManager::kSlots; ++i) ASSERT_NE(list.Create("N", 1.0f, nullptr), nullptr);
    EXPECT_EQ(list.Count(), TextManager::kSlots);
    // Only a list that counts itself full hands back an existing Text, so this also proves the
    // count was not disturbed.
    EXPECT_EQ(list.Create("N", 1.0f, nullptr), list.At(0));
    EXPECT_TRUE(stranger.IsVisible());
}

TEST_F(TextManagerTest, DeletesAnExpiringTextInTheUpdateItsAgeReachesItsLifetime) {
    TextManager list;
    Text* floating = list.Create("100", 1.0f, nullptr);
    floating->age = 0;
    Text* kept = list.Create("200", 1.0f, nullptr);
    kept->age = 0;
    kept->expiring = false;
    Text* still = list.Create("300", 1.0f, nullptr);
    // Steps of 0.5 add up exactly in a float: 0.5, 1, 1.5, then 2 in the fourth update. Reaching
    // the lifetime is therefore enough to be deleted; it need not be passed.
    for (int i = 0; i < 3; ++i) list.Update(0.5f);
    EXPECT_EQ(list.Count(), 3) << "age 1.5 of 2";
    list.Update(0.5f);
    EXPECT_EQ(list.Count(), 2);
    // The slot is left empty and the others do not move up, so a Text keeps its index for as long
    // as it lives.
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.At(1), kept);
    EXPECT_EQ(list.At(2), still);
}

TEST_F(TextManagerTest, AnExhaustedPoolLeavesTheListUnchanged) {
    std::vector<std::unique_ptr<Text>> hog;
    // Takes the whole pool outside the list, so both Create forms get null from new. That null
    // must not be stored, counted or stepped over.
    for (int i = 0; i < Text::kPoolTexts; ++i) hog.emplace_back(new Text("H", 1.0f, nullptr));
    TextManager list;
    EXPECT_EQ(list.Create("N", 1.0f, nullptr), nullptr);
    EXPECT_EQ(list.Create(4, 1.0f, nullptr), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Cursor(), 0);
}

using TextMessageTest = UiTest;

// One message and the line lengths it must wrap to. The flag null is separate because a
// std::string cannot hold a null pointer.
struct WrapCase {
    const char* name;
    std::string message;
    bool null;
    std::vector<int> lengths;  // characters of the six lines (a blank line is one space)
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(TextMessageTest, WrapsIntoSixCyanLinesCentredFromY160) {
    // 73 characters. The space after a word stays on its line, so 18 words fill 36 characters; two
    // such lines leave one A for the third.
    const std::string letters37 = Repeat("A ", 36) + "A";
    // Seven words of five characters fill a line with 35. Six lines hold 42 of the 60 words and
    // the remaining 18 are not shown.
    const std::string long300 = Repeat("ABCD ", 60);
    const std::vector<WrapCase> cases = {
        {"37 one-letter words", letters37, false, {36, 36, 1, 1, 1, 1}},
        {"300 characters", long300, false, {35, 35, 35, 35, 35, 35}},
        {"null", "", true, {1, 1, 1, 1, 1, 1}},
        {"a 50-letter word", std::string(50, 'W') + " END", false, {textlayout::kLineBuffer - 1, 3, 1, 1, 1, 1}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass destroys its message before the next is made, so the lines of one case return
        // to the pool in between.
        TextMessage message(c.null ? nullptr : c.message.c_str(), FontManager::GetFont(FontManager::FONT_BUILT_IN));
        for (int i = 0; i < TextMessage::kLines; ++i) {
            Text* line = message.GetLine(i);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->length, c.lengths[static_cast<size_t>(i)]) << "line " << i;
            // The middle of the 640-wide screen. The width includes a trailing space, so it is the
            // line with that space which is centred.
            EXPECT_NEAR(line->position.x + line->width / 2, 320, 1e-3) << "line " << i;
            // Lines are 24 apart: 160, 184, 208, 232, 256 and 280.
            EXPECT_EQ(line->position.y, 160 + 24 * i) << "line " << i;
        }
    }
}

TEST_F(TextMessageTest, ANewMessageKeepsTheColourOfLinesItLeavesBlank) {
    TextMessage message("FIRST", nullptr);
    message.GetLine(3)->SetColour(1, 0, 0, 1);
    message.SetMessage("SECOND MESSAGE");
    EXPECT_EQ(message.GetLine(0)->GetColour().x, 0);
    EXPECT_EQ(message.GetLine(0)->GetColour().y, 1);
    EXPECT_EQ(message.GetLine(3)->GetColour().x, 1) << "blank lines keep their colour";
    // The lines keep their old place until SetPosition.
    const float before = message.GetLine(0)->position.x;
    message.SetPosition(320, 160);
    EXPECT_LT(message.GetLine(0)->position.x, before);
}

}  // namespace

// The gallery scene on the headless backend: one card per key of the baker's list, every picture
// loads at its listed size, the list scrolls with inertia and is clipped to its view, the tabs
// bring a group to the top, and a tap on a sound's card plays it. Screenshots go to
// $OB_E2E_SHOTS when it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/GalleryCatalog.h"
#include "scenes/GalleryItem.h"
#include "scenes/GalleryScene.h"
#include "scenes/GallerySoundButton.h"
#include "scenes/GalleryThumbnail.h"
#include "scenes/GalleryView.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The keys of the source list, read here on their own (first cell of every row).
std::vector<std::string> ListedKeys() {
    std::istringstream in(ReadFile(SourceDir() / "assets" / "ArtKeys.csv"));
    std::vector<std::string> keys;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        keys.push_back(line.substr(0, line.find(',')));
    }
    return keys;
}

TEST(GalleryCatalogTest, ReadsTheKeyListIntoGroups) {
    const std::string csv =
        "Key,Kind,Param\r\n"
        "Planet01,planet,300\r\n"
        "Cat,character,size=512x512\n"
        "\n"
        "CatSheet,charsheet,size=1024x1280;cell=256\n"
        "Cat,character,size=64x64\n"    // a repeated key shows once (the first row)
        "Wobble,hologram,size=10x20\n"  // a kind the gallery does not know yet
        "SfxCoin,sound,\n"
        "Broken\n";  // no kind: skipped
    std::string error;
    const auto catalog = GalleryCatalog::Parse(csv, &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->keyCount(), 5u);
    EXPECT_EQ(catalog->pictureCount(), 4u);
    EXPECT_EQ(catalog->soundCount(), 1u);
    std::vector<std::string> kinds;
    for (const GalleryGroup& g : catalog->groups()) kinds.push_back(g.kind);
    // The reading order, kinds without keys left out, unknown kinds at the end.
    EXPECT_EQ(kinds, (std::vector<std::string>{"character", "charsheet", "planet", "sound", "hologram"}));
    const GalleryEntry& cat = catalog->groups()[0].entries.at(0);
    EXPECT_EQ(cat.width, 512);
    EXPECT_EQ(cat.resourcePath, "Sprites/Characters/Cat");
    const GalleryEntry& planet = catalog->groups()[2].entries.at(0);
    EXPECT_EQ(planet.width, 300) << "a bare number is the diameter";
    EXPECT_EQ(planet.height, 300);
    EXPECT_EQ(catalog->groups()[1].entries.at(0).width, 1024);
    EXPECT_EQ(catalog->groups()[1].entries.at(0).height, 1280);
    EXPECT_EQ(catalog->groups()[3].entries.at(0).resourcePath, "Sounds/SfxCoin");
    EXPECT_EQ(catalog->groups()[4].entries.at(0).height, 20);

    EXPECT_FALSE(GalleryCatalog::Parse("Name,Kind\nCat,character,size=1x1\n", &error));
    EXPECT_NE(error.find("Key,Kind,Param"), std::string::npos) << error;
    EXPECT_FALSE(GalleryCatalog::Parse("", &error));
}

TEST(GalleryThumbnailTest, AveragesBlocksWithoutDarkeningTransparentEdges) {
    // 4 x 2: the left block has one opaque red pixel among transparent black ones, the right
    // block is opaque white and blue.
    Texture source(4, 2);
    source.SetPixel(0, 0, Color(1, 0, 0, 1));
    source.SetPixel(2, 0, Color::White());
    source.SetPixel(3, 0, Color::White());
    source.SetPixel(2, 1, Color(0, 0, 1, 1));
    source.SetPixel(3, 1, Color(0, 0, 1, 1));
    const TexturePtr half = GalleryThumbnail::Make(source, {0, 0, 4, 2}, 2, 2);
    ASSERT_EQ(half->width(), 2);
    ASSERT_EQ(half->height(), 1);  // the aspect is kept
    const uint8_t* red = half->PixelAt(0, 0);
    EXPECT_EQ(red[0], 255) << "colour comes from the covered pixels only";
    EXPECT_EQ(red[1], 0);
    EXPECT_NEAR(red[3], 64, 1) << "a quarter covered";
    const uint8_t* mixed = half->PixelAt(1, 0);
    EXPECT_NEAR(mixed[0], 127, 1);
    EXPECT_NEAR(mixed[2], 255, 1);
    EXPECT_EQ(mixed[3], 255);

    // Never larger than the area; an area is cut out of the picture and clipped to it.
    const TexturePtr same = GalleryThumbnail::Make(source, {2, 0, 2, 2}, 100, 100);
    ASSERT_EQ(same->width(), 2);
    EXPECT_EQ(same->PixelAt(0, 1)[2], 255);
    const TexturePtr clipped = GalleryThumbnail::Make(source, {3, 1, 10, 10}, 100, 100);
    EXPECT_EQ(clipped->width(), 1);
    EXPECT_EQ(clipped->height(), 1);
}

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestDriver::Options o;
        o.registerScenes = [](Engine& e) { RegisterGalleryScene(e); };
        d = std::make_unique<TestDriver>(o);
        ASSERT_TRUE(d->LoadScene(kGallerySceneIndex));
        view = d->Get<GalleryView>(GalleryPaths::kCanvas);
        ASSERT_NE(view, nullptr);
        content = d->Get<RectTransform>(GalleryPaths::kContent);
        scroll = d->Get<ScrollRect>(GalleryPaths::kScroll);
        ASSERT_TRUE(content && scroll);
        Settle();
    }
    void TearDown() override { d.reset(); }

    // Steps until a jump has ended, the list rests and the pictures near the view are in.
    void Settle() {
        ASSERT_TRUE(d->StepUntil(
            [this] {
                return !view->isJumping() && !view->isTabBarMoving() && scroll->velocity().y == 0 &&
                       view->NearbyLoaded();
            },
            600))
            << "jumping " << view->isJumping() << ", tab bar moving " << view->isTabBarMoving() << ", speed "
            << scroll->velocity().y << ", pictures in " << view->NearbyLoaded();
        d->Step();
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("OB_E2E_SHOTS")) d->Screenshot(std::filesystem::path(dir) / (name + ".png"));
    }
    // The view's rectangle in screen pixels.
    Rect ViewOnScreen() { return d->Get<RectTransform>(GalleryPaths::kScroll)->WorldBounds(); }
    // A vertical drag from the middle of the list by `dy` screen pixels (up is positive).
    void Drag(Vec2 start, float dy, int frames) {
        HeadlessBackend& b = d->backend();
        b.QueuePointer({PointerPhase::Down, 1, start}, 0);
        for (int i = 1; i <= frames; ++i)
            b.QueuePointer({PointerPhase::Move, 1, {start.x, start.y + dy * static_cast<float>(i) / frames}}, i);
        b.QueuePointer({PointerPhase::Up, 1, {start.x, start.y + dy}}, frames + 1);
        d->Step(frames + 2);
    }
    HeadlessAudioDevice& Audio() { return dynamic_cast<HeadlessAudioDevice&>(AudioDevice::Current()); }
    std::vector<std::string> Voices() {
        std::vector<std::string> names;
        for (const auto& [id, v] : Audio().voices()) names.push_back(v.clip);
        return names;
    }

    std::unique_ptr<TestDriver> d;
    GalleryView* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(GalleryTest, EveryKeyOfTheListHasExactlyOneCard) {
    // The gallery reads the copy in the asset folder; it must be the list the baker used.
    EXPECT_EQ(ReadFile(BuildDir() / "assets" / "ArtKeys.csv"), ReadFile(SourceDir() / "assets" / "ArtKeys.csv"));

    std::vector<GalleryItem*> items;
    content->gameObject()->GetComponentsInChildren(items, true);  // scrolled-away cards are hidden
    std::map<std::string, int> shown;
    for (GalleryItem* item : items) {
        ++shown[item->key];
        const GameObject* key = item->gameObject()->FindChild("Key");
        ASSERT_NE(key, nullptr) << item->key;
        EXPECT_EQ(key->GetComponent<Text>()->text, item->key) << "the caption names the key";
    }
    const std::vector<std::string> listed = ListedKeys();
    ASSERT_GT(listed.size(), 300u);
    for (const std::string& k : listed) EXPECT_EQ(shown[k], 1) << k;
    EXPECT_EQ(items.size(), listed.size());

    // Cards of one group sit under its header, and groups follow one another down the list.
    float last = -1;
    for (const GalleryView::Section& s : view->sections()) {
        EXPECT_GT(s.top, last) << s.kind;
        last = s.top;
    }
    EXPECT_EQ(view->sections().front().kind, "character");
}

TEST_F(GalleryTest, EveryPictureLoadsAtItsListedSize) {
    view->LoadAll();
    size_t frames = 0, wholePictures = 0;
    std::map<std::string, int> framesPerSheet;
    for (const GalleryView::Slot& slot : view->slots()) {
        ASSERT_TRUE(slot.done);
        EXPECT_FALSE(slot.failed) << slot.resourcePath << " " << slot.frame;
        const Image* image = slot.image.get();
        ASSERT_TRUE(image && image->sprite && image->sprite->texture) << slot.resourcePath;
        // The small copy fits the card at the screen's scale (0.5 here) and is never larger.
        EXPECT_LE(image->sprite->texture->width(), std::ceil(slot.box.x * 0.5f)) << slot.resourcePath;
        EXPECT_LE(image->sprite->texture->height(), std::ceil(slot.box.y * 0.5f)) << slot.resourcePath;
        if (slot.backdrop) continue;
        if (slot.frame.empty()) {
            ++wholePictures;
            EXPECT_EQ(slot.sourceWidth, slot.expectedWidth) << slot.resourcePath;
            EXPECT_EQ(slot.sourceHeight, slot.expectedHeight) << slot.resourcePath;
        } else {
            ++frames;
            ++framesPerSheet[slot.resourcePath];
        }
    }
    EXPECT_EQ(framesPerSheet.size(), 9u) << "every character sheet shows its frames";
    for (const auto& [sheet, n] : framesPerSheet) EXPECT_GE(n, 17) << sheet;
    EXPECT_GT(frames, 0u);
    // Every picture key but the sheets (shown frame by frame) has its own picture slot.
    size_t pictureKeys = 0;
    for (const std::string& k : ListedKeys()) pictureKeys += k.rfind("Sfx", 0) == 0 || k.rfind("Bgm", 0) == 0 ? 0 : 1;
    EXPECT_EQ(wholePictures, pictureKeys - framesPerSheet.size());
}

TEST_F(GalleryTest, ScrollingMovesTheContentAndClipsIt) {
    const Rect v = ViewOnScreen();
    const Vec2 middle{v.x + v.width * 0.5f, v.y + v.height * 0.5f};
    EXPECT_NEAR(view->scrollOffset(), 0, 0.5f);

    Drag(middle, 200, 5);  // 200 screen pixels up = 400 reference pixels at this screen size
    const float released = view->scrollOffset();
    EXPECT_GT(released, 300);
    EXPECT_GT(scroll->velocity().y, 0);
    d->Step(10);
    EXPECT_GT(view->scrollOffset(), released) << "the list keeps moving after the finger lets go";
    Settle();
    const float rest = view->scrollOffset();
    d->Step(5);
    EXPECT_EQ(view->scrollOffset(), rest) << "and comes to rest";

    // With the header out of the way, nothing of the list may show above the list's top edge.
    // The band above it is only the backdrop; without the mask, cards show there.
    d->Find("Canvas/Header")->SetActive(false);
    auto bandShowsOnlyBackdrop = [&] {
        d->Step();
        Texture frame;
        std::string error;
        EXPECT_TRUE(HeadlessScreenshot::Render(frame, &error)) << error;
        const int topOfView = frame.height() - static_cast<int>(std::ceil(v.y + v.height));  // rows from the top
        const Color backdrop = frame.GetPixel(2, 2);
        int differing = 0;
        for (int y = 0; y < topOfView - 1; ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const Color c = frame.GetPixel(x, y);
                if (std::abs(c.r - backdrop.r) + std::abs(c.g - backdrop.g) + std::abs(c.b - backdrop.b) > 0.02f)
                    ++differing;
            }
        return differing == 0;
    };
    EXPECT_TRUE(bandShowsOnlyBackdrop());
    d->Find(GalleryPaths::kScroll)->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_FALSE(bandShowsOnlyBackdrop()) << "the check sees cards when nothing clips them";
}

TEST_F(GalleryTest, TabsBringTheirGroupToTheTopAndStayMarked) {
    Shot("gallery-top");
    const GalleryView::Section* planets = nullptr;
    for (const GalleryView::Section& s : view->sections())
        if (s.kind == "planet") planets = &s;
    ASSERT_NE(planets, nullptr);
    ASSERT_TRUE(d->Tap(GalleryPaths::Tab("planet")));
    Settle();
    EXPECT_NEAR(view->scrollOffset(), planets->top, 1);
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "planet");
    EXPECT_EQ(planets->tab->sprite, view->tabSelectedSprite);
    EXPECT_TRUE(d->Find(GalleryPaths::Card("Planet01"))->activeInHierarchy());
    EXPECT_FALSE(d->Find(GalleryPaths::Card("Cat"))->activeInHierarchy()) << "cards far from the view are hidden";
    Shot("gallery-planets");

    ASSERT_TRUE(view->JumpTo("charsheet"));
    Settle();
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "charsheet");
    Shot("gallery-characters");

    // The last group cannot reach the top: the list stops at its end, the tab stays marked, and
    // the tab bar has scrolled so that tab is in view.
    GalleryView::Section music = view->sections().back();
    ASSERT_EQ(music.kind, "music");
    // Far along the bar, the tabs of the last groups come into view with the group beside them.
    EXPECT_FALSE(d->engine().ScreenPointOf(*d->Find(GalleryPaths::Tab("music")))) << "not yet in the bar's view";
    ASSERT_TRUE(view->JumpTo("sound"));
    Settle();
    ASSERT_TRUE(d->Tap(GalleryPaths::Tab("music")));
    Settle();
    EXPECT_NEAR(view->scrollOffset(), view->maxScrollOffset(), 1);
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "music");
    const Rect bar = d->Get<RectTransform>("Canvas/Header/Tabs")->WorldBounds();
    const Rect tab = music.tab->rectTransform()->WorldBounds();
    EXPECT_GE(tab.x, bar.x);
    EXPECT_LE(tab.x + tab.width, bar.x + bar.width);
    Shot("gallery-sounds");

    // A drag takes the mark back to where the list is.
    const Rect v = ViewOnScreen();
    Drag({v.x + v.width * 0.5f, v.y + v.height * 0.3f}, -400, 6);
    Settle();
    EXPECT_NE(view->sections()[view->currentSection()].kind, "music");
}

TEST_F(GalleryTest, EveryGroupCanBeReachedWithItsFirstCardShown) {
    for (const GalleryView::Section& s : view->sections()) {
        ASSERT_TRUE(view->JumpTo(s.kind));
        Settle();
        EXPECT_EQ(view->sections()[view->currentSection()].kind, s.kind);
        // The group's first card is on screen (a tap there reaches it) with its picture in.
        std::vector<GalleryItem*> items;
        content->gameObject()->GetComponentsInChildren(items, true);
        const GalleryItem* first = nullptr;
        for (const GalleryItem* item : items)
            if (item->kind == s.kind) {
                first = item;
                break;
            }
        ASSERT_NE(first, nullptr) << s.kind;
        const Rect card = first->gameObject()->GetComponent<RectTransform>()->WorldBounds();
        const Rect v = ViewOnScreen();
        EXPECT_GE(card.y + card.height, v.y) << s.kind;
        EXPECT_LE(card.y + card.height, v.y + v.height + 1) << s.kind;
        for (const GalleryView::Slot& slot : view->slots()) {
            if (slot.resourcePath != first->resourcePath || slot.backdrop) continue;
            EXPECT_TRUE(slot.done && !slot.failed) << slot.resourcePath;
        }
        Shot("gallery-group-" + s.kind);
    }
}

TEST_F(GalleryTest, TappingAPictureShowsItAtFullSize) {
    const auto* cardPicture = d->Get<Image>(GalleryPaths::Card("Cat") + "/Well/Picture");
    ASSERT_TRUE(cardPicture && cardPicture->sprite);
    ASSERT_TRUE(d->Tap(GalleryPaths::Card("Cat")));
    ASSERT_TRUE(view->isPreviewOpen());
    const auto* big = d->Get<Image>("Canvas/Preview/Panel/Box/Area/Picture");
    ASSERT_TRUE(big && big->sprite);
    EXPECT_GT(big->sprite->texture->width(), cardPicture->sprite->texture->width() * 2);
    EXPECT_EQ(d->Get<Text>("Canvas/Preview/Panel/Title")->text, "Cat");
    const std::string info = d->Get<Text>("Canvas/Preview/Panel/Info")->text;
    EXPECT_NE(info.find("512 \xC3\x97 512"), std::string::npos) << info;
    EXPECT_NE(info.find("Sprites/Characters/Cat.png"), std::string::npos) << info;
    Shot("gallery-preview");
    // The back key closes the view first; the gallery goes on.
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(view->isPreviewOpen());
    EXPECT_FALSE(d->engine().app().quitRequested);

    // A frame of a sheet opens on its own, named and sized as the sheet describes it.
    ASSERT_TRUE(view->JumpTo("charsheet"));
    Settle();
    ASSERT_TRUE(d->Tap(GalleryPaths::Card("CatSheet") + "/Attack1/Well"));
    ASSERT_TRUE(view->isPreviewOpen());
    EXPECT_EQ(d->Get<Text>("Canvas/Preview/Panel/Title")->text, "Attack1");
    EXPECT_NE(d->Get<Text>("Canvas/Preview/Panel/Info")->text.find("256 \xC3\x97 256"), std::string::npos);
    Shot("gallery-preview-frame");
    // A tap anywhere closes it, and the list under it did not take the tap.
    const float offset = view->scrollOffset();
    d->TapAt(d->Get<RectTransform>("Canvas/Preview/Panel/Title")->WorldCenter());
    EXPECT_FALSE(view->isPreviewOpen());
    EXPECT_EQ(view->scrollOffset(), offset);
}

// An asset folder with a key list that names files that are not there, or no list at all.
TEST(GalleryMissingFilesTest, MissingPicturesAndSoundsAreMarkedAndTheGalleryGoesOn) {
    const std::filesystem::path assets = MakeTempDir("ob-gallery-assets");
    std::filesystem::create_directories(assets / "Datas");
    std::ofstream(assets / "ArtKeys.csv") << "Key,Kind,Param\nGhost,planet,300\nSfxNone,sound,\n";
    {
        TestDriver::Options o;
        o.assets = assets;
        o.registerScenes = [](Engine& e) { RegisterGalleryScene(e); };
        TestDriver d(o);
        ASSERT_TRUE(d.LoadScene(kGallerySceneIndex));
        d.Step(5);
        const Text* size = d.Get<Text>(GalleryPaths::Card("Ghost") + "/Size");
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->text, "missing");
        auto* sound = d.Get<GallerySoundButton>(GalleryPaths::Card("SfxNone"));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(d.Get<Text>(GalleryPaths::Card("SfxNone") + "/Status")->text, "missing");
        auto& audio = dynamic_cast<HeadlessAudioDevice&>(AudioDevice::Current());
        const auto started = audio.startedCount();
        ASSERT_TRUE(d.Tap(GalleryPaths::Card("SfxNone")));
        EXPECT_EQ(audio.startedCount(), started);
        EXPECT_FALSE(sound->isPlaying());
    }
    std::filesystem::remove(assets / "ArtKeys.csv");
    {
        TestDriver::Options o;
        o.assets = assets;
        o.registerScenes = [](Engine& e) { RegisterGalleryScene(e); };
        TestDriver d(o);
        ASSERT_TRUE(d.LoadScene(kGallerySceneIndex));
        d.Step(2);
        const Text* message = d.Get<Text>(GalleryPaths::kMessage);
        ASSERT_NE(message, nullptr);
        EXPECT_NE(message->text.find("ArtKeys.csv"), std::string::npos) << message->text;
    }
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
}

TEST_F(GalleryTest, TappingASoundPlaysItAndShowsIt) {
    ASSERT_TRUE(view->JumpTo("sound"));
    Settle();
    auto* coin = d->Get<GallerySoundButton>(GalleryPaths::Card("SfxCoin"));
    ASSERT_TRUE(coin && coin->clip);
    const auto* icon = d->Get<Image>(GalleryPaths::Card("SfxCoin") + "/Disc/Icon");
    const auto* status = d->Get<Text>(GalleryPaths::Card("SfxCoin") + "/Status");
    const std::string idleText = status->text;
    EXPECT_NE(idleText.find("mono"), std::string::npos) << idleText;
    const auto started = Audio().startedCount();

    ASSERT_TRUE(d->Tap(GalleryPaths::Card("SfxCoin")));
    EXPECT_EQ(Audio().startedCount(), started + 1);
    EXPECT_EQ(Voices(), std::vector<std::string>{"SfxCoin"});
    EXPECT_TRUE(coin->isPlaying());
    EXPECT_EQ(icon->sprite, coin->stopSprite);
    d->Step(2);
    EXPECT_EQ(status->text.rfind("\xE2\x96\xB6", 0), 0u) << "the text follows the play time: " << status->text;
    EXPECT_GT(d->Get<Image>(GalleryPaths::Card("SfxCoin") + "/Bar/Fill")->fillAmount, 0);
    Shot("gallery-sound-playing");

    // It ends by itself and the card goes back to rest.
    d->StepSeconds(coin->clip->lengthSeconds() + 0.2);
    EXPECT_TRUE(Voices().empty());
    EXPECT_FALSE(coin->isPlaying());
    EXPECT_EQ(icon->sprite, coin->playSprite);
    EXPECT_EQ(status->text, idleText);

    // A second tap while it sounds stops it.
    ASSERT_TRUE(d->Tap(GalleryPaths::Card("SfxCoin")));
    ASSERT_TRUE(coin->isPlaying());
    ASSERT_TRUE(d->Tap(GalleryPaths::Card("SfxCoin")));
    EXPECT_FALSE(coin->isPlaying());
    EXPECT_TRUE(Voices().empty());

    // A drag that starts on a card scrolls the list and plays nothing.
    const auto beforeDrag = Audio().startedCount();
    const float offset = view->scrollOffset();
    const auto point = d->engine().ScreenPointOf(*d->Find(GalleryPaths::Card("SfxCoin")));
    ASSERT_TRUE(point);
    Drag(*point, -150, 5);
    EXPECT_EQ(Audio().startedCount(), beforeDrag);
    EXPECT_LT(view->scrollOffset(), offset);
}

TEST_F(GalleryTest, MusicLoopsAndOnlyOnePlaysAtATime) {
    ASSERT_TRUE(view->JumpTo("music"));
    Settle();
    auto* home = d->Get<GallerySoundButton>(GalleryPaths::Card("BgmHome"));
    auto* game = d->Get<GallerySoundButton>(GalleryPaths::Card("BgmGame"));
    ASSERT_TRUE(home && game);
    EXPECT_NE(home->Description().find("stereo"), std::string::npos);

    ASSERT_TRUE(d->Tap(GalleryPaths::Card("BgmHome")));
    ASSERT_EQ(Voices(), std::vector<std::string>{"BgmHome"});
    EXPECT_TRUE(Audio().voices().begin()->second.settings.loop);
    // An effect may sound over the music; another music replaces it.
    ASSERT_TRUE(d->Tap(GalleryPaths::Card("BgmGame")));
    EXPECT_EQ(Voices(), std::vector<std::string>{"BgmGame"});
    EXPECT_FALSE(home->isPlaying());
    EXPECT_TRUE(game->isPlaying());
    d->StepSeconds(9);
    Shot("gallery-music-playing");
    d->StepSeconds(game->clip->lengthSeconds());
    EXPECT_TRUE(game->isPlaying()) << "music loops until it is stopped";
    // It goes on while the list is looked through.
    ASSERT_TRUE(view->JumpTo("character"));
    Settle();
    EXPECT_EQ(Voices(), std::vector<std::string>{"BgmGame"});
}

TEST_F(GalleryTest, ArrowKeysStepThroughTheGroupsAndTheBackKeyEndsTheGallery) {
    d->PressKey(KeyCode::Down);
    Settle();
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "charsheet");
    d->PressKey(KeyCode::Down);
    Settle();
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "charicon");
    d->PressKey(KeyCode::Up);
    Settle();
    EXPECT_EQ(view->sections()[view->currentSection()].kind, "charsheet");

    EXPECT_FALSE(d->engine().app().quitRequested);
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(d->engine().app().quitRequested);
}

}  // namespace
}  // namespace ob::test

// The menu commands over a recording menu backend: what the page builds is what the
// platform is asked to show, activations reach the item's page channel, and arguments
// that do not fit are refused without a change.
#include "lumen/core_plugins/image/image_resource.hpp"
#include "lumen/core_plugins/menu/menu_commands.hpp"
#include "lumen/bridge/bridge_fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using json = nlohmann::json;
using lumen::NativeMenuItem;
using lumen::ReplyStatus;

// Stands in for the platform menu. It records each popup and each menu-bar change with the
// window's label and the items it was given, and always reports success.
class RecordingBackend final : public lumen::MenuBackend {
public:
    base::Status<std::string> popup(lumen::MainWindow& window, std::vector<NativeMenuItem> items,
                                    std::optional<lumen::MenuPosition> at) override {
        popups.push_back({window.label(), std::move(items), at});
        return base::ok();
    }
    base::Status<std::string> set_window_menu(lumen::MainWindow& window,
                                              std::optional<std::vector<NativeMenuItem>> items) override {
        bars.emplace_back(window.label(), std::move(items));
        return base::ok();
    }
    struct Popup {
        std::string window;
        std::vector<NativeMenuItem> items;
        std::optional<lumen::MenuPosition> at;
    };
    std::vector<Popup> popups;
    // One entry per set_window_menu call. The optional is the menu items handed over, or nullopt
    // when no items were passed.
    std::vector<std::pair<std::string, std::optional<std::vector<NativeMenuItem>>>> bars;
};

// A main window whose label and page view both come from the page view it wraps.
class Window final : public lumen::MainWindow {
public:
    explicit Window(std::shared_ptr<lumen::PageView> view) : view_(std::move(view)) {}
    const std::string& label() const override { return view_->window_label(); }
    std::shared_ptr<lumen::PageView> page_view() const override { return view_; }
    void destroy() override {}

private:
    std::shared_ptr<lumen::PageView> view_;
};

class MenuCommandsTest : public ::testing::Test {
protected:
    MenuCommandsTest() {
        services.backend = &backend;
        services.window_menus = &window_menus;
        // Only the label "main" finds a window, and the match is case-sensitive, so "Main" is
        // reported as not found.
        services.find_window = [this](const std::string& label) {
            return label == "main" ? window : std::shared_ptr<lumen::MainWindow>();
        };
    }

    lumen::CommandResponse call(const std::string& name, json args) {
        auto replies = std::make_shared<bridge_test::Replies>();
        auto invocation = bridge_test::invocation(replies, name, std::move(args));
        invocation.message.page_view = view;
        EXPECT_TRUE(lumen::handle_menu_command(services, invocation)) << name;
        EXPECT_EQ(replies->responses.size(), 1u);
        return replies->responses.empty() ? lumen::CommandResponse{} : replies->responses[0];
    }
    json ok(const std::string& name, json args) {
        auto response = call(name, args);
        EXPECT_EQ(response.status, ReplyStatus::Ok) << name << " " << args << ": " << response.value;
        return response.value;
    }
    std::string refused(const std::string& name, json args) {
        auto response = call(name, args);
        EXPECT_EQ(response.status, ReplyStatus::Error) << name << " " << args << " answered " << response.value;
        return response.value.is_string() ? response.value.get<std::string>() : response.value.dump();
    }
    // A new entry's [rid, kind] reference.
    json make(const std::string& kind, json options = json::object()) {
        options["kind"] = kind;
        const json made = ok("new", options);
        return json::array({made.at(0), kind});
    }
    // Command arguments name an entry by both rid and kind, so a rid given with the wrong kind is
    // refused.
    json target(const json& ref, json extra = json::object()) {
        extra["rid"] = ref[0];
        extra["kind"] = ref[1];
        return extra;
    }
    std::vector<std::string> posted() {
        // Locks the view's mutex and copies the list, so the caller reads a snapshot of the
        // scripts posted so far.
        std::lock_guard guard(view->posted_mutex);
        return view->posted_scripts;
    }

    RecordingBackend backend;
    lumen::WindowMenus window_menus;
    lumen::MenuServices services;
    std::shared_ptr<bridge_test::FakePageView> view = std::make_shared<bridge_test::FakePageView>();
    std::shared_ptr<lumen::MainWindow> window = std::make_shared<Window>(view);
};

TEST_F(MenuCommandsTest, ItemsKeepTheOrderOfAppendPrependInsertAndRemove) {
    const json a = make("MenuItem", {{"id", "a"}, {"text", "A"}});
    const json b = make("Check", {{"id", "b"}, {"text", "B"}});
    const json c = make("Predefined", {{"id", "c"}, {"item", "Copy"}});
    const json d = make("Submenu", {{"id", "d"}, {"text", "D"}, {"items", {a}}});
    const json menu = make("Menu", {{"id", "m"}, {"items", {a}}});
    // Menu order after each step: [a], then append b gives [a, b], prepend c gives [c, a, b], and
    // insert d at 1 gives [c, d, a, b].
    ok("append", target(menu, {{"items", {b}}}));
    ok("prepend", target(menu, {{"items", {c}}}));
    ok("insert", target(menu, {{"items", {d}}, {"position", 1}}));
    const auto ids = [&] {
        std::vector<std::string> list;
        for (const json& ref : ok("items", target(menu))) list.push_back(ref[1]);
        return list;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"c", "d", "a", "b"}));
    // Each entry from `items` is [rid, id, kind].
    EXPECT_EQ(ok("items", target(menu))[1], json({d[0], "d", "Submenu"}));
    EXPECT_EQ(ok("get", target(menu, {{"id", "b"}})), json({b[0], "b", "Check"}));
    EXPECT_EQ(ok("get", target(menu, {{"id", "zz"}})), nullptr);
    ok("remove", target(menu, {{"item", a}}));
    // Removing a leaves [c, d, b]; remove_at 0 then answers c. A position past the end gives null
    // rather than an error.
    EXPECT_EQ(ok("remove_at", target(menu, {{"position", 0}})), json({c[0], "c", "Predefined"}));
    EXPECT_EQ(ok("remove_at", target(menu, {{"position", 7}})), nullptr);
    EXPECT_EQ(ids(), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(refused("remove", target(menu, {{"item", a}})), "the item is not in this menu");
    // The item still sits in the submenu.
    EXPECT_EQ(ok("items", target(d)).size(), 1u);
}

TEST_F(MenuCommandsTest, StatesReadBackAndReachTheShownMenu) {
    // The leading underscore in the text is kept unchanged in what the backend receives.
    const json item = make("MenuItem", {{"text", "_Open"}, {"accelerator", "CmdOrCtrl+Shift+O"}});
    const json check = make("Check", {{"text", "Wrap"}, {"checked", true}});
    ok("set_text", target(item, {{"text", "_Save"}}));
    ok("set_enabled", target(item, {{"enabled", false}}));
    ok("set_checked", target(check, {{"checked", false}}));
    EXPECT_EQ(ok("text", target(item)), "_Save");
    EXPECT_EQ(ok("is_enabled", target(item)), false);
    EXPECT_EQ(ok("is_checked", target(check)), false);

    // 2 * 2 pixels at 4 bytes each gives 16 bytes, all set to 200. The resource is added with an
    // empty charge.
    std::vector<std::uint8_t> rgba(4 * 4, 200);
    const auto image = view->resources().add(std::make_shared<lumen::ImageResource>(lumen::IconImage{rgba, 2, 2}, lumen::ResourceCharge())).value();
    const json icon = make("Icon", {{"text", "Pic"}, {"icon", image}});
    const json menu = make("Menu", {{"items", {item, check, icon, make("Predefined", {{"item", "Separator"}})}}});
    // The backend receives the states set above, and a fractional coordinate such as 60.5 reaches
    // it unchanged.
    ok("popup", target(menu, {{"at", {{"x", 40}, {"y", 60.5}}}}));
    ASSERT_EQ(backend.popups.size(), 1u);
    const auto& shown = backend.popups[0];
    EXPECT_EQ(shown.window, "main");
    ASSERT_TRUE(shown.at);
    EXPECT_EQ(shown.at->x, 40);
    EXPECT_EQ(shown.at->y, 60.5);
    ASSERT_EQ(shown.items.size(), 4u);
    EXPECT_EQ(shown.items[0].text, "_Save");
    EXPECT_FALSE(shown.items[0].enabled);
    // "CmdOrCtrl" becomes the `primary` modifier, and the key after the last plus sign becomes
    // `key`.
    EXPECT_EQ(shown.items[0].accelerator,
              (lumen::MenuAccelerator{.primary = true, .shift = true, .key = "O"}));
    EXPECT_EQ(shown.items[1].kind, NativeMenuItem::Kind::Check);
    EXPECT_FALSE(shown.items[1].checked);
    ASSERT_TRUE(shown.items[2].icon);
    EXPECT_EQ(shown.items[2].icon->width, 2u);
    EXPECT_EQ(shown.items[3].kind, NativeMenuItem::Kind::Predefined);
    EXPECT_EQ(shown.items[3].action, lumen::PredefinedMenuAction::Separator);
}

TEST_F(MenuCommandsTest, AnActivatedItemTellsItsChannelItsIdAndACheckItemToggles) {
    // A handler of the form "__CHANNEL__:" followed by a number names the page channel that is
    // told of activations; items without a handler post nothing.
    const json item = make("MenuItem", {{"id", "open-file"}, {"text", "Open"}, {"handler", "__CHANNEL__:77"}});
    const json check = make("Check", {{"id", "wrap"}, {"text", "Wrap"}, {"handler", "__CHANNEL__:78"}});
    const json quiet = make("MenuItem", {{"text", "No handler"}});
    const json menu = make("Menu", {{"items", {item, check, quiet}}});
    ok("popup", target(menu));
    ASSERT_EQ(backend.popups.size(), 1u);
    EXPECT_FALSE(backend.popups[0].at);
    auto& items = backend.popups[0].items;
    items[0].on_activate();
    items[1].on_activate();
    items[2].on_activate();
    const auto scripts = posted();
    // Only the two items with handlers posted, so the quiet item added nothing.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_NE(scripts[0].find("77"), std::string::npos);
    // The script names the channel 77 and carries the item's id as its message.
    EXPECT_NE(scripts[0].find(R"({"id":0,"message":"open-file"})"), std::string::npos) << scripts[0];
    EXPECT_NE(scripts[1].find(R"({"id":0,"message":"wrap"})"), std::string::npos) << scripts[1];
    // The check item was built unchecked; activating it set it to checked.
    EXPECT_EQ(ok("is_checked", target(check)), true);
    // An item closed by the page after the menu was shown does not answer any more.
    ok("remove_at", target(menu, {{"position", 0}}));
    // It must be both taken out of the menu and closed. The activation callback is still held by
    // the backend, yet it posts nothing afterwards.
    ASSERT_TRUE(view->resources().close(item[0].get<lumen::ResourceId>()));
    items[0].on_activate();
    EXPECT_EQ(posted().size(), 2u);
}

TEST_F(MenuCommandsTest, TheWindowMenuBarFollowsChangesAndMacOnlyCommandsAreRefused) {
    const json item = make("MenuItem", {{"text", "One"}});
    const json file = make("Submenu", {{"text", "File"}, {"items", {item}}});
    const json menu = make("Menu", {{"items", {file}}});
    EXPECT_EQ(ok("set_as_window_menu", target(menu)), nullptr);
    ok("set_text", target(item, {{"text", "Two"}}));
    // Two recordings: one from set_as_window_menu, and one from the text change on an item nested
    // in the bar, which sent the bar again.
    ASSERT_EQ(backend.bars.size(), 2u);
    ASSERT_TRUE(backend.bars[1].second);
    EXPECT_EQ(backend.bars[1].second->at(0).items.at(0).text, "Two");
    // A second menu bar answers the first.
    const json other = make("Menu");
    // Setting another bar on the same window answers with a reference whose first element is the
    // previous bar's rid.
    EXPECT_EQ(ok("set_as_window_menu", target(other, {{"window", "main"}})).at(0), menu[0]);

    for (const char* command : {"set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp"}) {
        EXPECT_EQ(refused(command, target(menu)),
                  "menu command `" + std::string(command) + "` is not supported on this platform: it exists on macOS only");
    }
    const json made = ok("create_default", json::object());
    const json top = ok("items", {{"rid", made[0]}});
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(ok("text", {{"rid", top[1][0]}}), "Edit");
    // The default menu has three top entries; the second is the Edit submenu, which holds eight
    // items.
    EXPECT_EQ(ok("items", {{"rid", top[1][0]}}).size(), 8u);
}

// A page view that may hold four resources, 24 bytes of menu text and ids, two places in
// menus and one 2x2 image.
TEST_F(MenuCommandsTest, MenusPastThePageViewsBoundsAreRefusedNamingThemAndWhatIsReleasedFreesRoom) {
    // Budget: 4 resources, 16 image bytes, 24 bytes of menu text and ids, and 2 places in menus.
    view = std::make_shared<bridge_test::FakePageView>(
        "main",
        lumen::ResourceLimits{.resources = 4, .image_bytes = 16, .menu_text_bytes = 24, .menu_places = 2});
    const auto held = [this](lumen::ResourceMeasure measure) { return view->resources().budget().held(measure); };
    const auto limit = [](const char* name, int most, const char* unit, int holds, int asks) {
        return std::string("the page view's ") + name + " limit is reached: it may hold at most " +
               std::to_string(most) + " " + unit + ", holds " + std::to_string(holds) + " and asks for " +
               std::to_string(asks) + " more; close resources to free room";
    };
    const json a = make("MenuItem", {{"id", "a"}, {"text", "0123456789"}});
    const json b = make("MenuItem", {{"id", "b"}, {"text", "123456789"}});
    const json m = make("Menu", {{"id", "m"}});
    // Text held so far: a has 1 + 10 = 11 bytes, b has 1 + 9 = 10, and m has 1, for 22 in all. The
    // id "ccc" asks for 3 more, and 25 exceeds 24.
    EXPECT_EQ(refused("new", {{"kind", "MenuItem"}, {"id", "ccc"}}), limit("menu text", 24, "bytes of menu text", 22, 3));
    // Raising a's text from 10 to 13 bytes is charged only its 3-byte growth. It is refused, and
    // the old text stays.
    EXPECT_EQ(refused("set_text", target(a, {{"text", "0123456789ABC"}})),
              limit("menu text", 24, "bytes of menu text", 22, 3));
    EXPECT_EQ(ok("text", target(a)), "0123456789");

    ok("append", target(m, {{"items", {a, b}}}));
    // a and b fill both places, so a third entry is refused even though a is already in the menu.
    EXPECT_EQ(refused("append", target(m, {{"items", {a}}})), limit("menu place", 2, "places in menus", 2, 1));
    ok("remove", target(m, {{"item", b}}));
    ok("append", target(m, {{"items", {a}}}));  // an item held twice takes two places
    EXPECT_EQ(ok("items", target(m)), json({{a[0], "a", "MenuItem"}, {a[0], "a", "MenuItem"}}));

    const json c = make("Check", {{"id", "c"}});
    // a, b, m and c fill all four resource places. c's id brings the text to 23.
    EXPECT_EQ(refused("new", {{"kind", "MenuItem"}, {"id", "d"}}), limit("resource", 4, "resources", 4, 1));
    EXPECT_EQ(held(lumen::ResourceMeasure::MenuTextBytes), 23u) << "a refused entry holds no text";
    // Closed but still held by the menu, the item keeps its room until the menu goes too.
    ASSERT_TRUE(view->resources().close(a[0].get<lumen::ResourceId>()));
    // Closing a does not free its resource place while m still holds it, so even an empty image
    // cannot be added.
    EXPECT_FALSE(view->resources().add(std::make_shared<lumen::ImageResource>(lumen::IconImage{}, lumen::ResourceCharge())));
    ASSERT_TRUE(view->resources().close(m[0].get<lumen::ResourceId>()));
    // Closing m frees its 2 places, its 1 byte and a's 11 bytes: 23 - 12 = 11.
    EXPECT_EQ(held(lumen::ResourceMeasure::MenuPlaces), 0u);
    EXPECT_EQ(held(lumen::ResourceMeasure::MenuTextBytes), 11u);  // b and c
    make("MenuItem", {{"id", "d"}});

    // An icon item shares its image: the pixels stay charged until the item goes as well.
    ASSERT_TRUE(view->resources().close(c[0].get<lumen::ResourceId>()));
    // The 16 bytes are charged first and then moved into the image resource, which now owns them.
    auto pixels = view->resources().charge(lumen::ResourceMeasure::ImageBytes, 16);
    const auto image = view->resources()
                           .add(std::make_shared<lumen::ImageResource>(
                               lumen::IconImage{std::vector<std::uint8_t>(16, 9), 2, 2}, std::move(pixels).value()))
                           .value();
    ASSERT_TRUE(view->resources().close(b[0].get<lumen::ResourceId>()));
    const json icon = make("Icon", {{"id", "i"}, {"icon", image}});
    ASSERT_TRUE(view->resources().close(image));
    // Closing the image leaves its pixels charged, because the icon item still shares them.
    EXPECT_EQ(held(lumen::ResourceMeasure::ImageBytes), 16u);
    ASSERT_TRUE(view->resources().close(icon[0].get<lumen::ResourceId>()));
    EXPECT_EQ(held(lumen::ResourceMeasure::ImageBytes), 0u);

    // The default menu's nineteen entries do not fit in ten: none of them is kept.
    view = std::make_shared<bridge_test::FakePageView>(
        "main",
        lumen::ResourceLimits{.resources = 10, .menu_text_bytes = 4096, .menu_places = 100});
    // The budget allows 10 resources and the default menu needs 19. The refusal comes at the
    // eleventh, and everything made before it is released.
    EXPECT_EQ(refused("create_default", json::object()), limit("resource", 10, "resources", 10, 1));
    EXPECT_EQ(view->resources().size(), 0u);
    EXPECT_EQ(held(lumen::ResourceMeasure::Resources) + held(lumen::ResourceMeasure::MenuTextBytes) +
                  held(lumen::ResourceMeasure::MenuPlaces),
              0u);
}

TEST_F(MenuCommandsTest, ArgumentsThatDoNotFitAreRefusedAndChangeNothing) {
    // Every case below must be refused. The checks after the loop then confirm that menu, sub,
    // inner and item are as they were built here.
    const json item = make("MenuItem", {{"id", "i"}, {"text", "I"}});
    const json sub = make("Submenu", {{"text", "S"}});
    const json inner = make("Submenu", {{"text", "Inner"}});
    const json menu = make("Menu", {{"items", {sub}}});
    ok("append", target(sub, {{"items", {inner}}}));
    // An image resource: a real id, but of a kind no menu reference may name.
    const auto image = view->resources().add(std::make_shared<lumen::ImageResource>(lumen::IconImage{}, lumen::ResourceCharge())).value();
    // One byte over the text limit; the expected message shows that limit as 4096 bytes.
    const std::string big(lumen::kMaxMenuTextBytes + 1, 'x');
    const std::string rid_text = std::to_string(image);

    const struct {
        const char* command;
        json args;
        std::string error;
    } cases[] = {
        {"new", {{"kind", "Window"}},
         "invalid args `kind` for command `new`: unknown variant `Window`, expected one of `Menu`, `Submenu`, "
         "`MenuItem`, `Check`, `Icon`, `Predefined`"},
        {"new", {{"kind", "Predefined"}, {"item", "About"}},
         "invalid args `item` for command `new`: unknown predefined item `About`, expected one of `Separator`, "
         "`Copy`, `Cut`, `Paste`, `SelectAll`, `Undo`, `Redo`, `Minimize`, `Maximize`, `Fullscreen`, "
         "`CloseWindow`, `Quit`"},
        {"new", {{"kind", "MenuItem"}, {"text", big}},
         "invalid args `text` for command `new`: the text holds 4097 bytes, at most 4096 are taken"},
        {"new", {{"kind", "MenuItem"}, {"accelerator", "Ctrl+Hyper+K"}},
         "invalid accelerator `Ctrl+Hyper+K`: `Hyper` is not a modifier, or is given twice"},
        {"new", {{"kind", "MenuItem"}, {"accelerator", "Shift+Shift+K"}},
         "invalid accelerator `Shift+Shift+K`: `Shift` is not a modifier, or is given twice"},
        {"new", {{"kind", "MenuItem"}, {"accelerator", "Ctrl+F25"}}, "invalid accelerator `Ctrl+F25`: `F25` names no key"},
        {"new", {{"kind", "MenuItem"}, {"handler", "__CHANNEL__:x"}},
         "invalid args `handler` for command `new`: invalid value: string \"__CHANNEL__:x\", expected a page channel"},
        {"new", {{"kind", "Icon"}, {"icon", item[0]}}, "The resource id " + item[0].dump() + " is invalid."},
        {"new", {{"kind", "Menu"}, {"items", {menu}}}, "a Menu cannot be an item; use a Submenu"},
        {"append", target(sub, {{"items", {sub}}}), "a submenu cannot hold itself or a menu that holds it"},
        {"append", target(inner, {{"items", {sub}}}), "a submenu cannot hold itself or a menu that holds it"},
        {"append", target(item, {{"items", {sub}}}), "a MenuItem holds no items"},
        {"append", target(menu, {{"items", {{image, "MenuItem"}}}}), "The resource id " + rid_text + " is invalid."},
        {"append", target(menu, {{"items", {{item[0], "Check"}}}}), "The resource id " + item[0].dump() + " is invalid."},
        {"append", {{"rid", image}, {"items", json::array()}}, "The resource id " + rid_text + " is invalid."},
        {"append", target(menu, {{"items", "all"}}),
         "invalid args `items` for command `append`: invalid type: string \"all\", expected a sequence"},
        {"insert", target(menu, {{"items", {item}}, {"position", 2}}),
         "position 2 is past the end of the menu's 1 items"},
        {"insert", target(menu, {{"items", {item}}, {"position", -1}}),
         "invalid args `position` for command `insert`: invalid value: integer `-1`, expected u32"},
        {"set_checked", target(item, {{"checked", true}}), "a MenuItem has no checked state"},
        {"set_icon", target(item, {{"icon", image}}), "a MenuItem has no icon"},
        {"text", target(menu), "a Menu has no text"},
        {"set_text", target(item, {{"text", 5}}),
         "invalid args `text` for command `set_text`: invalid type: integer `5`, expected a string"},
        {"popup", target(item), "a MenuItem holds no items"},
        {"popup", target(menu, {{"window", "Main"}}), "window `Main` not found"},
        {"popup", target(menu, {{"at", {{"x", 1}}}}),
         "invalid args `at` for command `popup`: expected {x, y} with numbers of at most 1000000 in size, found map"},
        {"popup", target(menu, {{"at", {{"x", 1}, {"y", 1e7}}}}),
         "invalid args `at` for command `popup`: expected {x, y} with numbers of at most 1000000 in size, found map"},
        {"set_as_window_menu", target(sub), "only a Menu can be a window's menu bar"},
        {"get", {{"rid", 4000000000u}, {"id", "i"}}, "The resource id 4000000000 is invalid."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refused(c.command, c.args), c.error) << c.command << " " << c.args;
    }
    EXPECT_EQ(ok("items", target(menu)).size(), 1u);
    EXPECT_EQ(ok("items", target(sub)).size(), 1u);
    EXPECT_EQ(ok("text", target(item)), "I");
    // No refused popup or menu-bar command reached the backend.
    EXPECT_TRUE(backend.popups.empty());
    EXPECT_TRUE(backend.bars.empty());
}

}  // namespace

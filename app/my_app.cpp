#include "app/my_app.h"

#include <optional>
#include <string>
#include <vector>

#include "app/browser_panel.h"
#include "app/navigator_key.h"
#include "dock/docking.h"
#include "dock/layout/docking_layout.h"
#include "toolkit/controls/app_shell.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"
#include "webview/webview.h"

namespace app {
namespace {

constexpr double kWorkspacePadding = 16;
constexpr double kCentreWidthFactor = 2.0;

class MyAppState : public tk::State<MyApp> {
public:
    // Not waited for: it rebuilds this state once the browser is ready, and a
    // failure is reported like any unhandled one (the panel stays "Not
    // Initialized").
    void initState() override {
        initPlatformState(_controller, _textController,
                          [alive = std::weak_ptr<bool>(_alive), this] {
                              if (alive.lock()) {
                                  setState();
                              }
                          });
        _fullscreenSubscription =
            _controller->fullscreen().listen([this](bool fullscreen) { _followPage(fullscreen); });
    }

    void dispose() override { _fullscreenSubscription.cancel(); }

    tk::WidgetPtr build(tk::BuildContext&) override {
        _browserContent = compositeView();
        auto browser = std::make_shared<dock::DockingItem>(_browserContent, std::nullopt, true,
                                                           std::nullopt, "Browser");
        auto rowA =
            std::make_shared<dock::DockingRow>(std::vector<std::shared_ptr<dock::DockingArea>>{
                _build(1, true, false), _build(2, false)});
        auto group = std::make_shared<dock::DockingTabs>(
            std::vector<std::shared_ptr<dock::DockingItem>>{_build(3), _build(4), _build(5)});
        auto column = std::make_shared<dock::DockingColumn>(
            std::vector<std::shared_ptr<dock::DockingArea>>{rowA, group, _build(6)});
        _layout = std::make_shared<dock::DockingLayout>(std::make_shared<dock::DockingRow>(
            std::vector<std::shared_ptr<dock::DockingArea>>{browser, column}));

        auto docking = std::make_shared<dock::Docking>(_layout, true, true, true);
        auto page = std::make_shared<tk::Center>(
            std::make_shared<tk::Padding>(tk::EdgeInsets::all(kWorkspacePadding), docking),
            kCentreWidthFactor);
        return std::make_shared<tk::WidgetsApp>(page, "", navigatorKey(),
                                                std::vector<tk::Locale>{{"en", "US"}});
    }

    tk::WidgetPtr compositeView() const { return app::compositeView(_controller, _textController); }

private:
    // A placeholder panel, titled with its number.
    static std::shared_ptr<dock::DockingItem> _build(int number, bool closable = true,
                                                     std::optional<bool> maximizable = {}) {
        const std::string name = std::to_string(number);
        auto content = std::make_shared<tk::Center>(std::make_shared<tk::Text>("Child " + name));
        return std::make_shared<dock::DockingItem>(content, name, closable, maximizable);
    }

    // A page shown fullscreen has the browser panel maximized, as the
    // panel's maximize button does, until it leaves fullscreen; a panel the
    // user maximized meanwhile stays so.
    void _followPage(bool fullscreen) {
        const std::shared_ptr<dock::DockingItem> browser = _browserItem();
        if (!browser) {
            return;  // closed
        }
        if (fullscreen) {
            _layout->maximizeDockingItem(browser);
        } else if (_layout->maximizedArea() == browser) {
            _layout->restore();
        }
    }

    // The browser panel of the current tree: moves make clones of it, which
    // share its content.
    std::shared_ptr<dock::DockingItem> _browserItem() const {
        for (const std::shared_ptr<dock::DockingArea>& area : _layout->layoutAreas()) {
            auto item = std::dynamic_pointer_cast<dock::DockingItem>(area);
            if (item && item->content == _browserContent) {
                return item;
            }
        }
        return nullptr;
    }

    std::shared_ptr<dock::DockingLayout> _layout;
    tk::WidgetPtr _browserContent;
    tk::StreamSubscription _fullscreenSubscription;
    // Made with the state and kept for its whole life: the browser panel's
    // web view and address text.
    const std::shared_ptr<webview::WebviewController> _controller =
        std::make_shared<webview::WebviewController>();
    const std::shared_ptr<tk::TextEditingController> _textController =
        std::make_shared<tk::TextEditingController>();
    // Gone with the state, so that a start-up finishing later rebuilds nothing.
    const std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<tk::StateBase> MyApp::createState() const {
    return std::make_unique<MyAppState>();
}

}  // namespace app

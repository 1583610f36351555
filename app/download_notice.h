#pragma once

#include <memory>

#include "toolkit/widgets/framework.h"
#include "webview/webview.h"

namespace app {

// A small notice over the bottom of the page when a download ended:
// "Downloaded " and the file's name as it landed in the download folder, or
// "Download failed: " and the name the page gave. It goes after a while or
// when clicked; a later download replaces it. Nothing while there is none.
class DownloadNotice : public tk::StatefulWidget {
public:
    explicit DownloadNotice(std::shared_ptr<webview::WebviewController> controller);
    std::unique_ptr<tk::StateBase> createState() const override;

    // How long a notice stays.
    static constexpr tk::Duration kShownFor = std::chrono::seconds(8);

    const std::shared_ptr<webview::WebviewController> controller;
};

}  // namespace app

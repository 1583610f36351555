#pragma once

#include <memory>

#include "toolkit/widgets/framework.h"

namespace app {

// The root component: the workspace of six panels (the browser panel and
// five placeholders) in the application shell.
class MyApp : public tk::StatefulWidget {
public:
    MyApp() = default;
    std::unique_ptr<tk::StateBase> createState() const override;
};

}  // namespace app

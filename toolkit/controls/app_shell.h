#pragma once

#include <string>
#include <vector>

#include "toolkit/widgets/framework.h"

namespace tk {

// A language with an optional country, e.g. en_US.
struct Locale {
    std::string languageCode;
    std::string countryCode;

    std::string toString() const;
    bool operator==(const Locale&) const = default;
};

// Makes the current locale known to the widgets below it.
class Localizations : public InheritedWidget {
public:
    Localizations(Locale locale, WidgetPtr child, KeyPtr key = nullptr);
    bool updateShouldNotify(const InheritedWidget& oldWidget) const override;

    // The locale in effect at context; StateError when there is none. The
    // caller is rebuilt when it changes.
    static Locale localeOf(BuildContext& context);

    const Locale locale;
};

// The root of an application: the default text style, the current locale
// (the first supported one: the application reads no settings of the
// system) and a Navigator whose first page shows home, reachable through
// navigatorKey when one is given. title names the application for the
// window that shows it and may be empty.
class WidgetsApp : public StatelessWidget {
public:
    // ArgumentError when there is no supported locale.
    WidgetsApp(WidgetPtr home, std::string title = {}, GlobalKeyPtr navigatorKey = nullptr,
               std::vector<Locale> supportedLocales = {{"en", "US"}}, KeyPtr key = nullptr);
    WidgetPtr build(BuildContext& context) const override;

    const WidgetPtr home;
    const std::string title;
    const GlobalKeyPtr navigatorKey;
    const std::vector<Locale> supportedLocales;
};

}  // namespace tk

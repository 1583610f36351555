/*
 * Wraps an application's home page in the layers that widgets below it look up by context: the
 * text style outermost, then the locale, then the Navigator. The constructor refuses an empty
 * locale list, and build relies on that when it takes the front entry. Descendants read the locale
 * through localeOf, and updateShouldNotify decides whether a replaced Localizations concerns them.
 */
#include "toolkit/controls/app_shell.h"

#include "toolkit/core/errors.h"
#include "toolkit/controls/navigator.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

const TextStyle kAppTextStyle{.color = colors::grey900, .fontSize = 14.0};

// Called from the member initializer list, so an empty list throws before a WidgetsApp exists.
std::vector<Locale> requireLocales(std::vector<Locale> locales) {
    if (locales.empty()) {
        throw ArgumentError("An application needs at least one supported locale.");
    }
    return locales;
}

}  // namespace

std::string Locale::toString() const {
    // {"en", "US"} gives en_US; {"en", ""} gives en, without a trailing underscore.
    return countryCode.empty() ? languageCode : languageCode + "_" + countryCode;
}

Localizations::Localizations(Locale locale, WidgetPtr child, KeyPtr key)
    : InheritedWidget(std::move(key), std::move(child)), locale(std::move(locale)) {}

bool Localizations::updateShouldNotify(const InheritedWidget& oldWidget) const {
    // The cast needs oldWidget to be a Localizations. Both fields count, so en_US to en_GB
    // notifies too.
    return static_cast<const Localizations&>(oldWidget).locale != locale;
}

Locale Localizations::localeOf(BuildContext& context) {
    const auto* localizations = context.dependOnInheritedWidgetOfExactType<Localizations>();
    if (localizations == nullptr) {
        throw StateError("No Localizations found above " + widgetTypeName(context.widget()) + ".");
    }
    return localizations->locale;
}

WidgetsApp::WidgetsApp(WidgetPtr home, std::string title, GlobalKeyPtr navigatorKey,
                       std::vector<Locale> supportedLocales, KeyPtr key)
    : StatelessWidget(std::move(key)),
      home(std::move(home)),
      title(std::move(title)),
      navigatorKey(std::move(navigatorKey)),
      supportedLocales(requireLocales(std::move(supportedLocales))) {}

WidgetPtr WidgetsApp::build(BuildContext&) const {
    return std::make_shared<DefaultTextStyle>(
        kAppTextStyle,
        std::make_shared<Localizations>(supportedLocales.front(),
                                        std::make_shared<Navigator>(home, navigatorKey)));
}

}  // namespace tk

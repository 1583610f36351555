#pragma once

namespace tk {
class BuildContext;
}

namespace split {

// How split views draw their dividers. A value: copied freely, never changed.
class MultiSplitViewThemeData {
public:
    // Throws tk::Exception unless dividerThickness is greater than 0.
    explicit MultiSplitViewThemeData(double dividerThickness = 10);

    double dividerThickness() const { return _dividerThickness; }

private:
    double _dividerThickness;
};

class MultiSplitViewTheme {
public:
    // The theme in effect at context. Nothing provides another theme, so
    // every split view shares the default one.
    static const MultiSplitViewThemeData& of(const tk::BuildContext& context);

private:
    static const MultiSplitViewThemeData& _defaultTheme();
};

}  // namespace split

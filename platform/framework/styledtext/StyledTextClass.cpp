/*
 * Turns a class name of styled-text markup into a StyledTextClass and caches one result per name.
 * lookUp asks the global style sheet for the name's current style on each call. It calls read only
 * when there is no cached entry, or when the sheet now returns a different style object than the
 * entry holds.
 */
#include "platform/framework/styledtext/StyledTextClass.h"

#include "platform/framework/ShapeStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TextStyle.h"

#include <QHash>
#include <memory>

namespace {

// The state whose style gives a pressed link's colour; lookUp asks for state 0, the plain style.
constexpr int kHighlightedState = 1;

StyledTextClass read(const QString& name, const StylePtr& style)
{
    StyledTextClass result;
    result.known = true;
    bool decorates = false;
    for (const auto& part : style->parts()) {
        if (const auto* text = dynamic_cast<const TextStyle*>(part.get())) {
            if (!result.hasText) {
                result.hasText = true;
                result.font = text->params().font;
                result.color = text->params().color;
            }
        } else if (const auto* box = dynamic_cast<const BoxStyle*>(part.get())) {
            if (!result.hasBox) {
                result.hasBox = true;
                result.margin = box->params().margin;
                result.padding = box->params().padding;
                result.position = box->params().position;
                result.minHeight = box->params().minSize.height();
            }
        } else {
            // The first rounded rectangle with a nonzero radius sets the image corners. Any part
            // that is neither text nor box, whether a shape or not, marks the class as decorated.
            if (const auto* shape = dynamic_cast<const ShapeStyle*>(part.get()); shape != nullptr
                && shape->kind() == ShapeStyle::Kind::RoundedRect && result.cornerRadius == 0)
                result.cornerRadius = shape->radii().topLeft;
            decorates = true;
        }
    }
    if (decorates)
        result.decoration = style;
    if (result.hasText) {
        // A name that takes no state reuses the plain style, so its highlighted colour, or else
        // its plain colour, becomes the pressed one.
        const StylePtr pressed = StyleSheet::takesState(name)
            ? StyleSheet::globalStyleSheet().styleWithSelector(name, kHighlightedState)
            : style;
        const auto* text = pressed ? pressed->part<TextStyle>() : nullptr;
        if (text != nullptr)
            result.pressedColor = text->params().highlightedColor.isValid()
                ? text->params().highlightedColor
                : text->params().color;
        // An unchanged colour is made invalid. For example, a stateless name whose text part has
        // no highlighted colour gets pressedColor equal to color, so it ends invalid.
        if (result.pressedColor == result.color)
            result.pressedColor = QColor();
    }
    return result;
}

struct Entry
{
    StylePtr style; // held so a replaced style's address is not reused while cached
    StyledTextClass meaning;
};

} // namespace

const StyledTextClass& StyledTextClass::lookUp(const QString& name)
{
    static const StyledTextClass kUnknown;
    // Entries live on the heap: a reference handed out stays valid while the cache grows.
    static QHash<QString, std::shared_ptr<const Entry>> cache;
    if (name.isEmpty())
        return kUnknown;
    const StylePtr style = StyleSheet::globalStyleSheet().styleWithSelector(name, 0);
    if (!style) {
        // A name the sheet no longer has drops any cached entry for it.
        cache.remove(name);
        return kUnknown;
    }
    auto found = cache.find(name);
    if (found == cache.end() || (*found)->style != style)
        found
            = cache.insert(name, std::make_shared<const Entry>(Entry { style, read(name, style) }));
    return (*found)->meaning;
}

#pragma once

#include <QString>

// Text from outside (a server, a peer) that is shown beside our own words is laid out
// as its own bidi run, so no character in it can reorder what surrounds it: a name
// starting with RIGHT-TO-LEFT OVERRIDE still reads "小明 发表了心情", not "情心了表发 明小".
//
// The rule: the text goes between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, and
// its own controls are balanced inside that run, since not every renderer ends an
// embedding or override at the isolate's end:
// - every embedding, override or isolate left open is closed at the run's end (PDF or
//   PDI, innermost first), and before a PDI that ends an isolate around it;
// - a PDF or PDI that closes nothing opened inside the run is dropped (a stray PDI
//   would end our isolate early);
// - a paragraph separator ends the run and a new one starts after it, as the
//   bidi algorithm ends every level there.
// Only for display: the marks never go into requests, stores or input fields.
namespace BidiIsolation {

/// `text` as an isolated, balanced run; empty stays empty.
[[nodiscard]] QString isolated(const QString& text);

/// `text` without isolate marks (U+2066-U+2069): what a reader sees, for finding a
/// shown text.
[[nodiscard]] QString withoutIsolates(const QString& text);

} // namespace BidiIsolation

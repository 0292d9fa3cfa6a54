// Small helpers every window uses on its widgets: geometry in twips with the
// window's font factor, the busy pointer, the enabled look of a control, and
// column-click sorting of a list.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class QTreeWidget;

namespace zev::gui {

// Geometry in twips, scaled with the font.
//
// Every window is drawn in twips (1440 per inch) and every setting holds
// twips. At the widget edge a window converts them with one factor of its
// own: pixels = twips * logical DPI / 1440 * font factor. The font factor is
// at least 1, in steps of 1/20: the smallest at which every text-bearing
// control of the window shows its whole text in the interface font (see
// TextShortfalls). It scales positions, sizes, minimum sizes, column widths
// and splitter clamps alike, so the window keeps its arrangement.
//
// How a window uses it, in its constructor:
//   1. SizeTwips(this, width, height) for a window of fixed size, and
//      PlaceTwips for every control (a window that lays itself out from its
//      size does that layout with TwipsToPixels instead);
//   2. MarkRunTimeText on a control whose text is filled in at run time (a
//      file name in a caption, variable names in a combo box): it is not
//      measured;
//   3. FitToText(this) once, after the controls are placed and their fixed
//      texts set, before the window is centred or shown. FitToText tries the
//      factors from 1 up: at each it re-places every control placed with
//      PlaceTwips, re-sizes the window given to SizeTwips, runs relayout
//      (the window's own layout steps, when its controls are not all placed
//      with PlaceTwips) and measures.
// From then on TwipsToPixels, PixelsToTwips and TwipsPerPixel on the window
// or on any of its controls include the factor; a control moved later with
// TwipsToPixels follows it.

// Names control and places it at left, top with width and height, all in
// twips of its window (factor included). The twips are remembered, so that
// FitToText can place the control again at another factor.
void PlaceTwips(QWidget* control, const char* name, int left, int top, int width, int height);

// Gives window the fixed size width x height in twips (factor included) and
// remembers it for FitToText.
void SizeTwips(QWidget* window, int width, int height);

// Twips per pixel on the screen of widget's window: 1440 / logical DPI,
// divided by the window's font factor.
double TwipsPerPixel(const QWidget* widget);

// Pixels for a length in twips of widget's window, rounded to the nearest.
int TwipsToPixels(double twips, const QWidget* widget);

// Twips of widget's window for a length in pixels, rounded to the nearest.
int PixelsToTwips(int pixels, const QWidget* widget);

// The font factor of widget's window; 1 until FitToText has run on it.
double FontFactor(const QWidget* widget);

// Leaves control out of the measuring: its text is filled in at run time.
void MarkRunTimeText(QWidget* control);

// Sets window's font factor to the smallest, from 1 up to 3 in steps of
// 1/20, at which TextShortfalls finds nothing (3 when none does), with the
// controls placed again at each factor tried as described above; returns
// the factor. relayout may be empty.
double FitToText(QWidget* window, const std::function<void()>& relayout = {});

// A control of a window that does not show its whole text.
struct TextShortfall {
  QString control;  // object name path below the window, "fraType/optStatus_0"
  QString text;     // the text that is cut
  QSize size;       // what the control has, pixels (for a list header: the column)
  QSize needed;     // what its text needs, pixels
};

// The text-bearing controls of window (window itself included, hidden ones
// and those marked with MarkRunTimeText left out) that are narrower than
// their text needs: labels, check boxes, option buttons and push buttons
// (their text and icon with the style's margins; a push button's minimum
// width in the style, meant for short captions, is no need of its text),
// frame titles, every list header's sections and tab bars by their size
// hints, a combo box and a list box by their longest item. A word-wrapping
// label is short when it is lower than its height for its width. Controls on
// every page of a tab widget are measured, not only on the current one.
std::vector<TextShortfall> TextShortfalls(const QWidget* window);

// The mouse pointer of target by mode (ASCII case ignored): "BEZIG" busy,
// "DRAW" cross, every other word the default pointer. Nothing in batch mode.
void SetPointer(QWidget* target, const std::string& mode);

// Enables or disables control and gives it the matching background: the
// system's window (base) colour when enabled, light grey #DFDFDF when not.
void SetEnabledLook(QWidget* control, bool enabled);

// The text order of list cells: bytes compared unsigned after ASCII
// upper-casing, never locale-aware, so blank-padded numbers sort by value.
bool ListTextLess(const std::string& a, const std::string& b);

// Column-click sorting: on the column the list is already sorted on the
// order flips; on another column the list becomes sorted ascending on it.
// The top-level items are re-ordered stably by ListTextLess.
void ToggleListViewSort(QTreeWidget* listView, int column);

// Switches column-click sorting off: rows stay in the order they are added
// and the next column click sorts ascending.
void ListViewSortOff(QTreeWidget* listView);

}  // namespace zev::gui

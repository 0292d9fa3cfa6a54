// Column-click sorting, the busy pointer, the enabled look, and geometry in
// twips with the window's font factor.
#include "gui/core/widget_helpers.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/working_state.h"

using namespace zev::gui;

// Runs the widget helpers on real Qt widgets and checks what a user would see: row order, cursor,
// colours and pixel geometry. Each test function runs between init and cleanup, which swap in a
// fresh WorkingState and put the old one back, so the BatchMode flag set in one test can't reach
// another. The geometry tests place controls in twips, some let FitToText raise the window's font
// factor, and then compare the resulting pixels with the twips they came from.
class WidgetHelpersTest : public QObject {
  Q_OBJECT

  static QStringList Column(QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(column);
    return texts;
  }

 private slots:
  // ReplaceWorkingState hands back the state it replaced; previous_ owns that until cleanup
  // returns it.
  void init() { previous_ = ReplaceWorkingState(std::make_unique<WorkingState>()); }
  void cleanup() { ReplaceWorkingState(std::move(previous_)); }

  void sortsByBytesAfterUpperCasingAndFlips() {
    QTreeWidget list;
    list.setColumnCount(2);
    // The numbers are padded to four characters, so byte order agrees with numeric order: "   9"
    // sorts before "  10" because a space comes before '1' at the third character.
    const char* rows[][2] = {{"b", "  10"}, {"A", "   9"}, {"a", " 100"}, {"C", "   9"}};
    for (const auto& row : rows) {
      list.addTopLevelItem(new QTreeWidgetItem(QStringList{row[0], row[1]}));
    }
    ToggleListViewSort(&list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"   9", "   9", "  10", " 100"}));
    QCOMPARE(Column(list, 0), (QStringList{"A", "C", "b", "a"}));  // stable among equal cells
    ToggleListViewSort(&list, 1);
    QCOMPARE(Column(list, 1), (QStringList{" 100", "  10", "   9", "   9"}));
    ToggleListViewSort(&list, 0);  // another column: ascending again
    // Equal cells keep the order they had: "a" stood before "A".
    QCOMPARE(Column(list, 0), (QStringList{"a", "A", "b", "C"}));
  }

  void theComparisonIsByteWise() {
    QVERIFY(ListTextLess("abc", "ABD"));
    QVERIFY(!ListTextLess("ABC", "abc"));
    // The two bytes are one UTF-8 letter. They must compare as unsigned values: as signed chars
    // they would be negative and sort before "Z".
    QVERIFY(ListTextLess("Z", "\xc3\xa9"));  // bytes above 127 after ASCII
    QVERIFY(ListTextLess("", "a"));
  }

  void pointerAndEnabledLook() {
    QWidget window;
    SetPointer(&window, "bezig");
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
    SetPointer(&window, "Draw");
    QCOMPARE(window.cursor().shape(), Qt::CrossCursor);
    SetPointer(&window, "NORMAAL");
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    // The arrow set just before must survive a busy request in batch mode; outside it the same
    // word gives the wait cursor, as the first check shows.
    State().Kel.BatchMode = true;
    SetPointer(&window, "BEZIG");
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

    QLineEdit edit;

    SetEnabledLook(&edit, false);
    QVERIFY(!edit.isEnabled());
    // Colours are read per palette group, so the grey is looked up under Disabled, and the normal
    // look under Active against the application's own palette.
    QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(0xDF, 0xDF, 0xDF));
    SetEnabledLook(&edit, true);
    QVERIFY(edit.isEnabled());
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base),
             QApplication::palette().color(QPalette::Active, QPalette::Base));
  }

  void withoutFittingTwipsFollowTheScreen() {
    QDialog window;
    auto* label = new QLabel(QStringLiteral("x"), &window);
    // An inch is 1440 twips, so x should land at one inch of pixels and y at half an inch: 96 and
    // 48 at 96 dpi, where a pixel is 15 twips.
    PlaceTwips(label, "lblX", 1440, 720, 1440, 300);
    const double dpi = window.screen()->logicalDotsPerInch();
    QCOMPARE(FontFactor(label), 1.0);
    QCOMPARE(label->objectName(), QStringLiteral("lblX"));
    QCOMPARE(label->x(), qRound(dpi));
    QCOMPARE(label->y(), qRound(dpi / 2));
    QCOMPARE(PixelsToTwips(label->x(), label), 1440);
    QCOMPARE(TwipsPerPixel(label), 1440.0 / dpi);
  }

  // The factor is the smallest step of 1/20 at which the text fits; every
  // control and the window's size scale with it, and neighbours still meet.
  void fittingTakesTheSmallestFactorThatShowsEveryText() {
    QDialog window;
    SizeTwips(&window, 3000, 1000);
    auto* label = new QLabel(QStringLiteral("A longer caption"), &window);
    // The label runs from 100 to 1100 twips, exactly where the next one starts, so any difference
    // in how the two are scaled or rounded shows up as a gap or overlap.
    PlaceTwips(label, "lblLong", 100, 100, 1000, 285);
    auto* next = new QLabel(QStringLiteral("b"), &window);
    PlaceTwips(next, "lblNext", 1100, 100, 500, 285);
    int relayouts = 0;
    const double factor = FitToText(&window, [&relayouts] { ++relayouts; });
    QVERIFY(factor > 1);
    QCOMPARE(FontFactor(next), factor);
    QVERIFY(TextShortfalls(&window).empty());
    // One call is expected for each step of 1/20 above 1, plus one more: a factor of 1.15 means 3
    // + 1 = 4 calls.
    QCOMPARE(relayouts, qRound((factor - 1) * 20) + 1);
    // Measured after fitting, so with the enlarged font. The check below scales the fitted width
    // back by one step; its + 1 leaves room for pixel rounding.
    const int needed = label->sizeHint().width();
    QVERIFY(label->width() >= needed);
    // One step less would have cut it.
    QVERIFY(TwipsToPixels(1000, &window) * (factor - 0.05) / factor < needed + 1);
    QCOMPARE(window.width(), TwipsToPixels(3000, &window));
    QCOMPARE(label->x() + label->width(), next->x());
    QCOMPARE(PixelsToTwips(next->x(), next), 1100);
  }

  void textsThatFitKeepTheFactorOne_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("short label") << "label";
    QTest::newRow("push button narrower than the style's minimum width") << "button";
    QTest::newRow("label filled in at run time") << "runtime";
    QTest::newRow("hidden label") << "hidden";
  }
  void textsThatFitKeepTheFactorOne() {
    QFETCH(QString, kind);
    QDialog window;
    SizeTwips(&window, 3000, 1000);
    QWidget* control = nullptr;
    if (kind == "button") {
      control = new QPushButton(QStringLiteral("..."), &window);
      PlaceTwips(control, "cmdBrowse", 100, 100, 375, 315);
    } else {
      // The run-time and hidden labels get a text that is too long, so a factor of 1 proves that
      // they are left out of the fitting.
      const bool longText = kind != "label";
      control = new QLabel(longText ? QStringLiteral("A caption much longer than its place") : QStringLiteral("Ok"),
                           &window);
      PlaceTwips(control, "lblText", 100, 100, 1000, 285);
      if (kind == "runtime") MarkRunTimeText(control);
      if (kind == "hidden") control->hide();
    }
    QCOMPARE(FitToText(&window), 1.0);
    const int width = kind == "button" ? 375 : 1000;
    // The expected width is the distance between the rounded edges, not the rounded width. At 96
    // dpi, rounding to nearest, 100 and 1100 twips fall on pixels 7 and 73, giving 66, while 1000
    // twips alone would give 67.
    QCOMPARE(control->width(), TwipsToPixels(100 + width, &window) - TwipsToPixels(100, &window));
  }

  void aCutTextIsNamedWithItsControl() {
    QDialog window;
    auto* frame = new QGroupBox(QStringLiteral("Variable Type"), &window);
    PlaceTwips(frame, "fraType", 0, 0, 3000, 2000);
    auto* wrapped = new QLabel(QStringLiteral("Weight for local suppression of the variable shown"), frame);
    wrapped->setWordWrap(true);
    PlaceTwips(wrapped, "lblSuppressWeight", 120, 300, 1200, 285);
    const auto shortfalls = TextShortfalls(&window);
    // QCOMPARE leaves the test on a mismatch, so the element reads below never touch an empty
    // list.
    QCOMPARE(shortfalls.size(), size_t{1});
    QCOMPARE(shortfalls[0].control, QStringLiteral("fraType/lblSuppressWeight"));
    QCOMPARE(shortfalls[0].text, wrapped->text());
    // For a wrapping label the needed height depends on the width it has now, hence
    // heightForWidth; after fitting it is asked again for the new width.
    QCOMPARE(shortfalls[0].needed.height(), wrapped->heightForWidth(wrapped->width()));
    // A wrapping label grows in height and width alike until its lines fit.
    FitToText(&window);
    QVERIFY(wrapped->height() >= wrapped->heightForWidth(wrapped->width()));
  }

 private:
  std::unique_ptr<WorkingState> previous_;
};

QTEST_MAIN(WidgetHelpersTest)
#include "widget_helpers_qttest.moc"

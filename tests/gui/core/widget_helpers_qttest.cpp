// Column-click sorting, the busy pointer and the enabled look.
#include "gui/core/widget_helpers.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "gui/core/working_state.h"

using namespace zev::gui;

// Calls the widget helpers on real Qt widgets and reads back row order, cursor shape and palette.
// For each test function a new WorkingState replaces the current one, which previous_ owns until
// cleanup() hands it back; SetPointer depends on the batch flag in that state. Calls within a test
// build on each other, as each sort starts from the order the last one left.
class WidgetHelpersTest : public QObject {
  Q_OBJECT

  static QStringList Column(QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(column);
    return texts;
  }

 private slots:
  void init() { previous_ = ReplaceWorkingState(std::make_unique<WorkingState>()); }
  void cleanup() { ReplaceWorkingState(std::move(previous_)); }

  void sortsByBytesAfterUpperCasingAndFlips() {
    QTreeWidget list;
    list.setColumnCount(2);
    // The numbers are padded on the left so that byte order matches numeric order: "  10" comes
    // before " 100" because a blank is lower than "1".
    const char* rows[][2] = {{"b", "  10"}, {"A", "   9"}, {"a", " 100"}, {"C", "   9"}};
    for (const auto& row : rows) {
      list.addTopLevelItem(new QTreeWidgetItem(QStringList{row[0], row[1]}));
    }
    ToggleListViewSort(&list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"   9", "   9", "  10", " 100"}));
    QCOMPARE(Column(list, 0), (QStringList{"A", "C", "b", "a"}));  // stable among equal cells
    // The same column again reverses the order, which puts "a" (100) above "A" (9) for the sort
    // that follows.
    ToggleListViewSort(&list, 1);
    QCOMPARE(Column(list, 1), (QStringList{" 100", "  10", "   9", "   9"}));
    ToggleListViewSort(&list, 0);  // another column: ascending again
    // Equal cells keep the order they had: "a" stood before "A".
    QCOMPARE(Column(list, 0), (QStringList{"a", "A", "b", "C"}));
  }

  void theComparisonIsByteWise() {
    QVERIFY(ListTextLess("abc", "ABD"));
    // Both sides become ABC, and equal texts must not count as less, or the sort would have no
    // valid ordering.
    QVERIFY(!ListTextLess("ABC", "abc"));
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
    // With the batch flag set, the word that gave the wait cursor above leaves the arrow in place.
    State().Kel.BatchMode = true;
    SetPointer(&window, "BEZIG");
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

    QLineEdit edit;

    SetEnabledLook(&edit, false);
    QVERIFY(!edit.isEnabled());
    // The grey is looked up in the Disabled group, the one Qt paints a disabled widget from.
    QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(0xDF, 0xDF, 0xDF));
    SetEnabledLook(&edit, true);
    QVERIFY(edit.isEnabled());
    QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base),
             QApplication::palette().color(QPalette::Active, QPalette::Base));
  }

 private:
  std::unique_ptr<WorkingState> previous_;
};

QTEST_MAIN(WidgetHelpersTest)
#include "widget_helpers_qttest.moc"

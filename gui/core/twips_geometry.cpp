// Geometry in twips with the window's font factor; see widget_helpers.h.
//
// The twips a control was placed at are kept as a property of the control
// and the factor as a property of its window, so that windows need no base
// class and controls placed in frames follow their window. Fitting runs
// once per window at construction and tries at most 41 factors; each try
// re-places a few dozen controls and measures them, well below a
// millisecond each.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "gui/core/widget_helpers.h"

namespace zev::gui {
namespace {

constexpr const char* kTwipsProperty = "zevTwips";          // QRect of a control, twips
constexpr const char* kSizeProperty = "zevTwipsSize";       // QSize of a fixed-size window, twips
constexpr const char* kFactorProperty = "zevFontFactor";    // double, on the window
constexpr const char* kRunTimeProperty = "zevRunTimeText";  // bool, on a control
constexpr int kFactorStepsPerUnit = 20;
constexpr int kMaxFactorSteps = 60;  // factor 3

double LogicalDpi(const QWidget* widget) {
  const QScreen* screen = widget != nullptr && widget->screen() != nullptr ? widget->screen()
                                                                            : QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  return dpi > 0 ? dpi : 96.0;
}

// The edges are rounded, not the sizes, so that controls that meet in twips
// meet in pixels too.
void ApplyTwips(QWidget* control) {
  const QRect t = control->property(kTwipsProperty).toRect();
  const int left = TwipsToPixels(t.x(), control);
  const int top = TwipsToPixels(t.y(), control);
  control->setGeometry(left, top, TwipsToPixels(t.x() + t.width(), control) - left,
                       TwipsToPixels(t.y() + t.height(), control) - top);
}

void ApplySize(QWidget* window) {
  const QSize t = window->property(kSizeProperty).toSize();
  window->setFixedSize(TwipsToPixels(t.width(), window), TwipsToPixels(t.height(), window));
}

QString ControlPath(const QWidget* control, const QWidget* window) {
  QString path;
  for (const QWidget* w = control; w != nullptr && w != window; w = w->parentWidget()) {
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName();
    path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
  }
  return path.isEmpty() ? window->objectName() : path;
}

// The width a push button's caption and icon take with the style's margins
// and frame; the style's minimum button width is left out.
int PushButtonTextWidth(const QPushButton* button) {
  const QFontMetrics metrics = button->fontMetrics();
  int width = metrics.size(Qt::TextShowMnemonic, button->text()).width();
  if (!button->icon().isNull()) width += button->iconSize().width() + 4;
  const QStyle* style = button->style();
  width += style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  if (button->autoDefault() || button->isDefault()) {
    width += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
  }
  return width;
}

int ComboTextWidth(const QComboBox* combo) {
  const QFontMetrics metrics = combo->fontMetrics();
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo)
      .width();
}

bool IsRunTime(const QWidget* control) { return control->property(kRunTimeProperty).toBool(); }

// Whether control shows when window shows with each of its pages current
// in turn: neither it nor a parent up to window is hidden, a page of a tab
// or stacked widget excepted.
bool ShownInWindow(const QWidget* control, const QWidget* window) {
  for (const QWidget* w = control; w != nullptr && w != window; w = w->parentWidget()) {
    const bool page = qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
    if (w->isHidden() && !page) return false;
  }
  return true;
}

void MeasureControl(const QWidget* control, const QWidget* window, std::vector<TextShortfall>& out) {
  auto add = [&](const QString& text, QSize size, QSize needed) {
    out.push_back({ControlPath(control, window), text, size, needed});
  };
  const QSize size = control->size();
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->text().isEmpty()) return;
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(size.width());
      if (size.height() < needed) add(label->text(), size, QSize(size.width(), needed));
    } else if (size.width() < label->sizeHint().width()) {
      add(label->text(), size, label->sizeHint());
    }
    return;
  }
  if (qobject_cast<const QToolButton*>(control) != nullptr) return;  // toolbar icons; see the toolbar check
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    if (button->text().isEmpty()) return;
    const int needed = PushButtonTextWidth(button);
    if (size.width() < needed) add(button->text(), size, QSize(needed, size.height()));
    return;
  }
  if (qobject_cast<const QCheckBox*>(control) != nullptr || qobject_cast<const QRadioButton*>(control) != nullptr) {
    const auto* button = static_cast<const QAbstractButton*>(control);
    if (button->text().isEmpty()) return;
    if (size.width() < button->sizeHint().width()) add(button->text(), size, button->sizeHint());
    return;
  }
  if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
    if (frame->title().isEmpty()) return;
    const QSize needed = frame->minimumSizeHint();
    if (size.width() < needed.width()) add(frame->title(), size, needed);
    return;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    if (combo->count() == 0) return;
    const int needed = ComboTextWidth(combo);
    if (size.width() < needed) {
      QString longest;
      for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).size() > longest.size()) longest = combo->itemText(i);
      }
      add(longest, size, QSize(needed, size.height()));
    }
    return;
  }
  if (const auto* header = qobject_cast<const QHeaderView*>(control)) {
    if (header->orientation() != Qt::Horizontal || header->model() == nullptr) return;
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section)) continue;
      const int needed = header->sectionSizeHint(section);
      if (header->sectionSize(section) < needed) {
        add(header->model()->headerData(section, Qt::Horizontal).toString(),
            QSize(header->sectionSize(section), header->height()), QSize(needed, header->height()));
      }
    }
    return;
  }
  if (const auto* list = qobject_cast<const QListView*>(control)) {
    if (list->model() == nullptr || list->model()->rowCount() == 0 || list->viewMode() != QListView::ListMode) return;
    int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (list->verticalScrollBar()->isVisibleTo(list)) needed += list->verticalScrollBar()->sizeHint().width();
    if (list->width() < needed) {
      QString longest;
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QString text = list->model()->index(row, 0).data().toString();
        if (text.size() > longest.size()) longest = text;
      }
      add(longest, size, QSize(needed, size.height()));
    }
    return;
  }
  if (const auto* bar = qobject_cast<const QTabBar*>(control)) {
    // A tab bar never grows beyond its tab widget: the room is the widget's.
    const QWidget* room = qobject_cast<const QTabWidget*>(bar->parentWidget()) != nullptr ? bar->parentWidget() : bar;
    const int needed = bar->sizeHint().width();
    if (room->width() < needed) {
      QStringList texts;
      for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
      add(texts.join(QLatin1Char('|')), QSize(room->width(), bar->height()), QSize(needed, bar->height()));
    }
  }
}

}  // namespace

void PlaceTwips(QWidget* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setProperty(kTwipsProperty, QRect(left, top, width, height));
  ApplyTwips(control);
}

void SizeTwips(QWidget* window, int width, int height) {
  window->setProperty(kSizeProperty, QSize(width, height));
  ApplySize(window);
}

double FontFactor(const QWidget* widget) {
  if (widget == nullptr) return 1;
  const QVariant factor = widget->window()->property(kFactorProperty);
  return factor.isValid() ? factor.toDouble() : 1.0;
}

double TwipsPerPixel(const QWidget* widget) { return 1440.0 / LogicalDpi(widget) / FontFactor(widget); }

int TwipsToPixels(double twips, const QWidget* widget) {
  return static_cast<int>(std::floor(twips / TwipsPerPixel(widget) + 0.5));
}

int PixelsToTwips(int pixels, const QWidget* widget) {
  return static_cast<int>(std::lround(pixels * TwipsPerPixel(widget)));
}

void MarkRunTimeText(QWidget* control) {
  if (control != nullptr) control->setProperty(kRunTimeProperty, true);
}

double FitToText(QWidget* window, const std::function<void()>& relayout) {
  window->ensurePolished();
  const QList<QWidget*> controls = window->findChildren<QWidget*>();
  for (QWidget* control : controls) control->ensurePolished();
  double factor = 1;
  for (int step = kFactorStepsPerUnit; step <= kMaxFactorSteps; ++step) {
    factor = static_cast<double>(step) / kFactorStepsPerUnit;
    window->setProperty(kFactorProperty, factor);
    if (window->property(kSizeProperty).isValid()) ApplySize(window);
    for (QWidget* control : controls) {
      if (control->property(kTwipsProperty).isValid()) ApplyTwips(control);
    }
    if (relayout) relayout();
    // Layouts run now, not at the first show, so that the controls they
    // manage are measured at their sizes; a parent before its children.
    for (QWidget* w : QList<QWidget*>{window} + controls) {
      if (QLayout* layout = w->layout()) {
        layout->invalidate();
        layout->activate();
      }
    }
    if (TextShortfalls(window).empty()) break;
  }
  return factor;
}

std::vector<TextShortfall> TextShortfalls(const QWidget* window) {
  std::vector<TextShortfall> out;
  if (window == nullptr) return out;
  MeasureControl(window, window, out);
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    if (control->isWindow() || !ShownInWindow(control, window) || IsRunTime(control)) continue;
    // A header or tab bar takes the run-time mark of its list or tab widget.
    if (control->parentWidget() != nullptr && IsRunTime(control->parentWidget())) continue;
    MeasureControl(control, window, out);
  }
  return out;
}

}  // namespace zev::gui

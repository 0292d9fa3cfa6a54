// The QSettings store: values as text, defaults, section and key names
// without regard to case, and every write on disk at once.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "gui/core/qt_services.h"

using namespace zev::gui;

class SettingsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
  }

  void valuesDefaultsAndCase() {
    QSettingsStore store;
    QCOMPARE(store.GetSetting("Settings", "MainLeft", "1000"), std::string("1000"));
    store.SaveSetting("Settings", "MainLeft", "1234");
    QCOMPARE(store.GetSetting("settings", "mainleft", "0"), std::string("1234"));
    store.SaveSetting("settings", "GAUSSDir", "/opt/g");
    QCOMPARE(store.GetSetting("SETTINGS", "gaussdir", ""), std::string("/opt/g"));
    store.SaveSetting("tib", "Datafile", "/d/a.asc");
    QCOMPARE(store.GetSetting("Tib", "DATAFILE", ""), std::string("/d/a.asc"));
    store.SaveSetting("Files", "MicroExt", "");
    QCOMPARE(store.GetSetting("Files", "MicroExt", "default"), std::string(""));
  }

  void writesAreOnDiskAtOnce() {
    QSettingsStore store;
    store.SaveSetting("Settings", "Pell", "True");
    // A second reader sees the value without the first being destroyed.
    QSettings reader(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZEVirek"),
                     QStringLiteral("ZEVirek"));
    QCOMPARE(reader.value(QStringLiteral("Settings/Pell")).toString(), QStringLiteral("True"));
    QVERIFY(reader.fileName().startsWith(dir_.path()));
    // One section for every spelling.
    QCOMPARE(reader.childGroups().filter(QStringLiteral("settings"), Qt::CaseInsensitive).size(), 1);
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_qttest.moc"

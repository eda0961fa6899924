#include "publish/MqttSettings.h"
#include "common/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kt7;

namespace {

// The settings as one line, or the error with its leading path taken off.
QString describe(const MqttSettingsResult& result, const QString& path = {}) {
    if (!result.settings) {
        QString error = result.error;
        return error.startsWith(path) ? error.mid(path.size()) : error;
    }
    const MqttSettings& s = *result.settings;
    return QStringLiteral("%1:%2 user=%3 password=%4 station=%5 readings=%6")
        .arg(s.host)
        .arg(s.port)
        .arg(s.userName, s.password, s.station,
             s.readings == PublishedReadings::EveryReading ? "all" : "logged");
}

} // namespace

class MqttSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void fromText_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("expected");
        const QString form = " is not of the form mqtt://host[:port]";
        QTest::newRow("host and port") << "mqtt://broker.lab:1884"
                                       << ""
                                       << ""
                                       << "broker.lab:1884 user= password= station=bench-pc "
                                          "readings=logged";
        QTest::newRow("standard port, station, all readings")
            << " mqtt://10.0.0.5/ "
            << "rig-2"
            << "all"
            << "10.0.0.5:1883 user= password= station=rig-2 readings=all";
        QTest::newRow("user and password")
            << "mqtt://lab:s3cret@broker"
            << ""
            << "logged"
            << "broker:1883 user=lab password=s3cret station=bench-pc readings=logged";
        QTest::newRow("mqtts") << "mqtts://broker"
                               << ""
                               << ""
                               << "MQTT broker address \"mqtts://broker\": encrypted connections "
                                  "(mqtts) are not supported, use mqtt://host[:port]";
        for (const char* bad : {"broker:1883", "http://broker", "mqtt://", "mqtt://broker:0",
                                "mqtt://broker:99999", "mqtt://broker/kt7", "mqtt://broker?x=1"})
            QTest::newRow(bad) << bad << ""
                               << ""
                               << QStringLiteral("MQTT broker address \"%1\"").arg(bad) + form;
        for (const char* bad : {"a/b", "rig+", "#"})
            QTest::newRow(bad) << "mqtt://broker" << bad << ""
                               << QStringLiteral("MQTT station name \"%1\" must not be empty nor "
                                                 "contain /, + or #")
                                      .arg(bad);
        QTest::newRow("readings") << "mqtt://broker"
                                  << ""
                                  << "some"
                                  << "MQTT readings \"some\" must be \"all\" or \"logged\"";
    }
    void fromText() {
        QFETCH(QString, url);
        QFETCH(QString, station);
        QFETCH(QString, readings);
        QFETCH(QString, expected);
        QCOMPARE(describe(mqttSettingsFrom(url, station, readings, "bench-pc")), expected);
    }

    void configFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all three, comments, blanks, spaces")
            << QByteArray("# broker of lab 4\n\n url = mqtt://broker:1884\r\nstation=rig 4\n"
                          "readings=all\n")
            << "broker:1884 user= password= station=rig 4 readings=all";
        QTest::newRow("no url") << QByteArray("station=rig\n")
                                << ": no url= line names the MQTT broker";
        QTest::newRow("unknown key") << QByteArray("url=mqtt://broker\nport=1884\n")
                                     << ", line 2: expected url=, station= or readings=";
        QTest::newRow("bad url") << QByteArray("url=broker\n")
                                 << ": MQTT broker address \"broker\" is not of the form "
                                    "mqtt://host[:port]";
    }
    void configFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QTemporaryDir folder;
        const QString path = mqttConfigPath(folder.path());
        QCOMPARE(path, folder.path() + "/kt7-logger/mqtt.conf");
        QCOMPARE(describe(readMqttConfigFile(path, "bench-pc")), "");
        QVERIFY(QDir(folder.path()).mkpath("kt7-logger"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(describe(readMqttConfigFile(path, "bench-pc"), path), expected);
    }
};

KT7_REGISTER_TEST(MqttSettingsTest)
#include "MqttSettingsTest.moc"

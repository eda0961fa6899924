#include "publish/MqttSettings.h"
#include "common/TestRegistry.h"
#include "publish/MqttProblems.h"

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
    QString text = QStringLiteral("%1:%2%3 user=%4 password=%5 station=%6 readings=%7")
                       .arg(s.host)
                       .arg(s.port)
                       .arg(s.tls ? " tls" : "", s.userName, s.password, s.station,
                            s.readings == PublishedReadings::EveryReading ? "all" : "logged");
    for (const auto& [name, file] :
         {std::pair{" ca=", s.caFile}, {" cert=", s.certFile}, {" key=", s.keyFile}})
        if (!file.isEmpty())
            text += name + file;
    return text;
}

// A password no message may show.
const QString secret = QStringLiteral("Pw-9xq");

// Writes "name|octal mode|content" into folder.
bool writeFile(const QString& folder, const QString& spec) {
    const QStringList parts = spec.split(u'|');
    QFile file(folder + u'/' + parts[0]);
    bool ok = false;
    const int mode = parts[1].toInt(&ok, 8);
    if (!ok || !file.open(QIODevice::WriteOnly) || file.write(parts[2].toUtf8()) < 0)
        return false;
    file.close();
    // QFile's permissions have an owner and a user bit for each right: both for the owner.
    QFileDevice::Permissions permissions;
    for (const auto& [bit, flag] : {std::pair{0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                                    {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                                    {0040, QFileDevice::ReadGroup},
                                    {0004, QFileDevice::ReadOther}})
        if (mode & bit)
            permissions |= flag;
    return file.setPermissions(permissions);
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
        const QString form = " is not of the form mqtt[s]://host[:port]";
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
                               << "broker:8883 tls user= password= station=bench-pc "
                                  "readings=logged";
        QTest::newRow("bad address with a password")
            << "mqtts://lab:" + secret + "@broker/kt7"
            << ""
            << ""
            << "MQTT broker address \"mqtts://lab:***@broker/kt7\"" + form;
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

    void withoutPassword_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("'/', '@' and ':' in it") << "mqtts://lab:p/w@x:y@h/z"
                                                << "mqtts://lab:***@h/z";
        QTest::newRow("no scheme") << "lab:pw@host"
                                   << "lab:***@host";
        QTest::newRow("user alone") << "mqtt://lab@host:1883"
                                    << "mqtt://lab@host:1883";
        QTest::newRow("port alone") << "mqtt://host:1883/a@b"
                                    << "mqtt://host:***@b";
    }
    void withoutPassword() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(kt7::withoutPassword(text), expected);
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
        QTest::newRow("unknown key")
            << QByteArray("url=mqtt://broker\nport=1884\n")
            << ", line 2: expected url=, station=, readings=, username=, password=, "
               "password_file=, cafile=, certfile=, keyfile=";
        QTest::newRow("bad url") << QByteArray("url=broker\n")
                                 << ": MQTT broker address \"broker\" is not of the form "
                                    "mqtt[s]://host[:port]";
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

    // Files in the config folder as "name|mode|content", mqtt.conf among them or not.
    void secrets_data() {
        QTest::addColumn<QString>("url"); // --mqtt; empty: mqtt.conf alone
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        const QString conf = "CONF/mqtt.conf";
        const QString exposed = " that other users can read; it is not used until only its owner "
                                "can read it: chmod 600 ";
        const QString tlsFiles = "cafile=ca.pem\ncertfile=" + QStringLiteral("CONF") +
                                 "/client.pem\nkeyfile=client.key\n";
        const QString ok = " station=rig readings=logged";
        QTest::newRow("password= in a private file")
            << ""
            << QStringList{"mqtt.conf|600|url=mqtt://broker\nusername=lab\npassword=" + secret}
            << "broker:1883 user=lab password=" + secret + ok;
        QTest::newRow("password= readable by all")
            << ""
            << QStringList{"mqtt.conf|644|url=mqtt://broker\nusername=lab\npassword=" + secret}
            << conf + " holds a password" + exposed + conf;
        QTest::newRow("password in url= readable by the group")
            << "" << QStringList{"mqtt.conf|640|url=mqtt://lab:" + secret + "@broker\n"}
            << conf + " holds a password" + exposed + conf;
        QTest::newRow("readable by all, no secret")
            << "" << QStringList{"mqtt.conf|644|url=mqtts://lab@broker\n"}
            << "broker:8883 tls user=lab password=" + ok;
        QTest::newRow("password_file beside it")
            << ""
            << QStringList{"mqtt.conf|644|url=mqtts://lab@broker\npassword_file=pw\n",
                           "pw|600|" + secret + "\r\nnext line\n"}
            << "broker:8883 tls user=lab password=" + secret + ok;
        QTest::newRow("password_file readable by all, quoted for the shell")
            << ""
            << QStringList{"mqtt.conf|600|url=mqtt://lab@broker\npassword_file=my pw\n",
                           "my pw|604|" + secret}
            << "CONF/my pw holds a password" + exposed + "'CONF/my pw'";
        QTest::newRow("password_file empty")
            << ""
            << QStringList{"mqtt.conf|600|url=mqtt://lab@broker\npassword_file=pw\n", "pw|600|\n"}
            << "CONF/pw (password_file=) holds no password";
        const QStringList tls{"ca.pem|644|", "client.pem|644|", "client.key|600|"};
        QTest::newRow("TLS files, relative or not")
            << "" << QStringList{"mqtt.conf|644|url=mqtts://broker\n" + tlsFiles} + tls
            << "broker:8883 tls user= password=" + ok +
                   " ca=CONF/ca.pem cert=CONF/client.pem key=CONF/client.key";
        QTest::newRow("key readable by all")
            << ""
            << QStringList{"mqtt.conf|644|url=mqtts://broker\n" + tlsFiles} + tls.mid(0, 2) +
                   QStringList{"client.key|644|"}
            << "CONF/client.key holds a private key" + exposed + "CONF/client.key";
        QTest::newRow("cafile missing")
            << "" << QStringList{"mqtt.conf|644|url=mqtts://broker\ncafile=none.pem\n"}
            << conf + ": CONF/none.pem cannot be read";
        QTest::newRow("TLS files without mqtts")
            << "" << QStringList{"mqtt.conf|644|url=mqtt://broker\n" + tlsFiles} + tls
            << conf + ": cafile=, certfile= and keyfile= are for an mqtts:// broker";

        QTest::newRow("--mqtt with a password")
            << "mqtt://lab:" + secret + "@broker" << QStringList{}
            << "MQTT broker address \"mqtt://lab:***@broker\": a password on the command line is "
               "shown to every user (ps); give the address without it and put the password in " +
                   conf + " as password= or password_file=";
        QTest::newRow("--mqtt, no mqtt.conf")
            << "mqtt://lab@broker:1884" << QStringList{} << "broker:1884 user=lab password=" + ok;
        QTest::newRow("--mqtt, secrets from mqtt.conf, not its url")
            << "mqtts://broker"
            << QStringList{"mqtt.conf|600|url=mqtt://other\nusername=lab\npassword=" + secret}
            << "broker:8883 tls user=lab password=" + secret + ok;
        QTest::newRow("--mqtt, the user on the command line wins")
            << "mqtts://rig@broker" << QStringList{"mqtt.conf|600|username=lab\npassword=" + secret}
            << "broker:8883 tls user=rig password=" + secret + ok;
        QTest::newRow("--mqtt, mqtt.conf readable by all")
            << "mqtts://lab@broker" << QStringList{"mqtt.conf|604|password=" + secret}
            << conf + " holds a password" + exposed + conf;
    }
    void secrets() {
        QFETCH(QString, url);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        const QTemporaryDir folder;
        const QString conf = folder.path() + "/kt7-logger";
        QVERIFY(QDir().mkpath(conf));
        for (QString spec : files)
            QVERIFY(writeFile(conf, spec.replace("CONF", conf)));
        const MqttSettingsResult result =
            url.isEmpty() ? readMqttConfigFile(mqttConfigPath(folder.path()), "rig")
                          : chosenMqttSettings(url, "rig", {}, folder.path());
        QCOMPARE(describe(result).replace(conf, "CONF"), expected);
        QVERIFY(result.settings || !result.error.contains(secret));
    }

    // Each reason of a failed handshake is told once, and the message ends with one full stop.
    void tlsFailureJoinsTheLibrarysReasons() {
        MqttSettings settings;
        settings.host = QStringLiteral("broker.lab");
        settings.port = 8883;
        const QString hostname = QStringLiteral("Error: Hostname verification failed.");
        const MqttProblem problem = tlsFailure(
            {hostname, "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed",
             hostname},
            settings);
        const QString why = "Hostname verification failed; certificate verify failed";
        QCOMPARE(problem.cause, "TLS failed: " + why);
        QVERIFY2(problem.message.startsWith("TLS connection to the MQTT broker broker.lab:8883 "
                                            "failed: " +
                                            why + ". Its certificate is not signed by "),
                 qPrintable(problem.message));
    }
};

KT7_REGISTER_TEST(MqttSettingsTest)
#include "MqttSettingsTest.moc"

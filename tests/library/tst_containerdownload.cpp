// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/containerdownload.h"

#include "library/containermanager.h"
#include "model/containerjson.h"
#include "support/folderlisting.h"
#include "support/icnsbuilder.h"
#include "support/standardoutputcapture.h"
#include "support/testhttpsserver.h"
#include "support/zipwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a download's completion received.
class Received
{
public:
    void add(IconContainer container)
    {
        const QMutexLocker lock(&m_mutex);
        m_containers.append(std::move(container));
    }
    qsizetype count() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_containers.size();
    }
    IconContainer first() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_containers.value(0);
    }
    // Failures arrive on the GUI thread.
    void fail(ContainerError error, const QString &reason) { m_failures.append({ error, reason }); }
    const QList<std::pair<ContainerError, QString>> &failures() const { return m_failures; }

private:
    mutable QMutex m_mutex;
    QList<IconContainer> m_containers;
    QList<std::pair<ContainerError, QString>> m_failures;
};

Icon entry(const QString &name, IconFileType type, const QString &filename, const QString &author)
{
    Icon icon;
    icon.name = name;
    icon.type = type;
    icon.filename = filename;
    icon.author = author;
    return icon;
}

// info.json lists Moon before Star; the archive holds Star first.
QByteArray sampleInfo()
{
    const IconContainer container {
        .title = u"Space"_s,
        .collectionID = u"com.example.space"_s,
        .authorName = u"Ann"_s,
        .icons = { entry(u"Moon"_s, IconFileType::icns, u"Moon.icns"_s, u"Bob"_s),
            entry(u"Star"_s, IconFileType::image, u"Star.png"_s, u"Ann"_s) },
    };
    return encodeContainerJson(container).value();
}

QByteArray starPng()
{
    return IcnsBuilder::png(IcnsBuilder::pattern(32, 32));
}

QByteArray moonIcns()
{
    return IcnsBuilder().add("ic07", IcnsBuilder::png(IcnsBuilder::pattern(128, 128))).build();
}

// The rAvivovode folder zipped, its members at the root or inside `folder`.
QByteArray sampleZip(const QByteArray &folder = {})
{
    const QByteArray prefix = folder.isEmpty() ? QByteArray() : folder + '/';
    ZipWriter writer;
    if (!folder.isEmpty())
        writer.folder(prefix);
    return writer.file(prefix + "Star.png", starPng())
        .file(prefix + "info.json", sampleInfo())
        .file(prefix + "Moon.icns", moonIcns())
        .build();
}

} // namespace

class TestContainerDownload : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHttpsServer> m_server;
    // The downloads' temporary folders go into root/tmp, so that a test sees what they leave.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_tmp;
    QByteArray m_savedTmpDir;
    // The server's certificate, outside the root so that the root shows only what downloads leave.
    std::unique_ptr<QTemporaryDir> m_caFolder;
    QString m_caFile;

    ContainerManager m_manager;
    ContainerManager &manager() { return m_manager; }

    ContainerDownload::Options trustingOptions() const
    {
        ContainerDownload::Options options;
        options.fetchLimits.caFile = m_caFile;
        return options;
    }

    QString port() const { return QString::number(m_server->port()); }
    QString localLink(const QString &path) const { return u"glimbar://download/127.0.0.1:"_s + port() + path; }
    QString localAddress(const QString &path) const { return u"https://127.0.0.1:"_s + port() + path; }

    std::shared_ptr<Received> download(const QString &link)
    {
        auto received = std::make_shared<Received>();
        manager().downloadContainer(
            link, [received](IconContainer container) { received->add(std::move(container)); },
            [received](ContainerError error, const QString &reason) { received->fail(error, reason); });
        return received;
    }

    // Waits until every download has ended, its worker too, and its outcome has reached the library.
    // The server answers on this thread, so the wait keeps its event loop running.
    void settle()
    {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(QThreadPool::globalInstance()->activeThreadCount() == 0, 20000);
        QCoreApplication::processEvents();
    }

    // Nothing of a download is left: no temporary folder, and nothing beside it.
    void verifyNothingLeft()
    {
        QCOMPARE(folderListing(m_tmp), QStringList {});
        QCOMPARE(folderListing(m_root->path()), QStringList { u"tmp"_s });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_server = std::make_unique<TestHttpsServer>();
        QVERIFY2(m_server->isListening(), qPrintable(m_server->errorString()));
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_tmp = m_root->filePath(u"tmp"_s);
        QVERIFY(QDir().mkdir(m_tmp));
        m_caFolder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_caFolder->isValid());
        m_caFile = m_caFolder->filePath(u"ca.pem"_s);
        QVERIFY(m_server->writeCertificate(m_caFile));
        m_savedTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
    }

    void cleanupTestCase()
    {
        manager().setDownloadOptions({});
        qputenv("TMPDIR", m_savedTmpDir);
    }

    void init()
    {
        manager().setError(std::nullopt);
        m_server->reset();
        m_server->setDefaultResponse({ .status = 200, .body = sampleZip() });
        manager().setDownloadOptions(trustingOptions());
    }

    void cleanup() { settle(); }

    void containerArrives_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::newRow("members at the root") << sampleZip();
        QTest::newRow("members inside one folder") << sampleZip("Space.ravivovode");
    }

    void containerArrives()
    {
        QFETCH(QByteArray, zip);
        m_server->setResponse("/packs/space.zip", { .status = 200, .body = zip });
        QSignalSpy errors(&manager(), &ContainerManager::errorChanged);
        StandardOutputCapture output;

        const auto received = download(localLink(u"/packs/space.zip"_s));
        QTRY_COMPARE_WITH_TIMEOUT(received->count(), 1, 20000);
        settle();

        QCOMPARE(received->count(), 1);
        const IconContainer container = received->first();
        QCOMPARE(container.title, u"Space"_s);
        QCOMPARE(container.collectionID, u"com.example.space"_s);
        QCOMPARE(container.authorName, u"Ann"_s);
        QCOMPARE(output.takeLines(),
            QStringList({ localAddress(u"/packs/space.zip"_s), ContainerDownload::describe(container) }));
        QCOMPARE(m_server->requestedTargets(), QList<QByteArray> { "/packs/space.zip" });
        QCOMPARE(errors.count(), 0);
        QCOMPARE(manager().containers().size(), 0);
        verifyNothingLeft();
    }

    // The download reads the icon files of the folder it unpacked.
    void iconFilesAreRead()
    {
        StandardOutputCapture output;
        const auto received = download(localLink(u"/space.zip"_s));
        QTRY_COMPARE_WITH_TIMEOUT(received->count(), 1, 20000);
        const IconContainer container = received->first();
        QStringList names;
        for (const Icon &icon : container.icons)
            names << icon.name;
        QCOMPARE(names, QStringList({ u"Moon"_s, u"Star"_s }));
        QCOMPARE(container.icons.at(0).author, u"Bob"_s);
        QCOMPARE(container.icons.at(0).icnsData, std::optional(moonIcns()));
        QCOMPARE(container.icons.at(1).imageData, std::optional(starPng()));
        QCOMPARE(container.icons.at(1).containerID, container.id);
        // Each icon read is known to the library, although its container does not join it.
        settle();
        for (const Icon &icon : container.icons)
            QVERIFY(manager().iconLookupSet().contains({ icon.id, container.id }));
        QCOMPARE(manager().containers().size(), 0);
        // Once the container is in the library, its icons resolve through those lookups.
        manager().setContainers({ container });
        for (const Icon &icon : container.icons)
            QCOMPARE(manager().resolvedContainerID(icon.id), std::optional(container.id));
    }

    // The time-out the request waits, and the bounds on what a stranger's server can make us hold.
    void defaultLimits()
    {
        const ContainerDownload::Options options;
        QCOMPARE(options.fetchLimits.lowSpeedTime, 60s);
        QCOMPARE(options.fetchLimits.maxBodyBytes, qint64(256) << 20);
        QCOMPARE(options.unpackLimits.maxMembers, 10000);
        QCOMPARE(options.unpackLimits.maxUnpackedBytes, options.fetchLimits.maxBodyBytes);
    }

    void linkIsCheckedAndRewritten_data()
    {
        // PORT stands for the test server's port.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("target");
        const auto accept = [](const char *name, const QString &link, const QString &printed,
                                const QByteArray &target) { QTest::newRow(name) << link << printed << true << target; };
        const auto refuse = [](const char *name, const QString &link, const QString &printed = {}) {
            QTest::newRow(name) << link << printed << false << QByteArray();
        };
        accept("plain", u"glimbar://download/127.0.0.1:PORT/packs/space.zip"_s,
            u"https://127.0.0.1:PORT/packs/space.zip"_s, "/packs/space.zip");
        accept("query and fragment dropped", u"glimbar://download/127.0.0.1:PORT/packs/space?x=1#top"_s,
            u"https://127.0.0.1:PORT/packs/space"_s, "/packs/space");
        accept("user, password and port dropped", u"glimbar://ann:secret@download:99/127.0.0.1:PORT/space.zip"_s,
            u"https://127.0.0.1:PORT/space.zip"_s, "/space.zip");
        accept("percent-encoded space stays encoded", u"glimbar://download/127.0.0.1:PORT/packs/my%20space.zip"_s,
            u"https://127.0.0.1:PORT/packs/my%20space.zip"_s, "/packs/my%20space.zip");
        accept("scheme not checked", u"other://download/127.0.0.1:PORT/space.zip"_s,
            u"https://127.0.0.1:PORT/space.zip"_s, "/space.zip");
        accept("address pasted whole", u"glimbar://download/https://127.0.0.1:PORT/packs/space.zip"_s,
            u"https://127.0.0.1:PORT/packs/space.zip"_s, "/packs/space.zip");
        accept("address with one slash", u"glimbar://download/https:/127.0.0.1:PORT/packs/space.zip"_s,
            u"https://127.0.0.1:PORT/packs/space.zip"_s, "/packs/space.zip");
        accept("scheme of the address in capitals", u"glimbar://download/HTTPS://127.0.0.1:PORT/space.zip"_s,
            u"https://127.0.0.1:PORT/space.zip"_s, "/space.zip");
        refuse("address of plain http", u"glimbar://download/http://127.0.0.1:PORT/space.zip"_s);
        refuse("address of another scheme", u"glimbar://download/ftp:/127.0.0.1:PORT/space.zip"_s);
        refuse("address of a scheme without slashes", u"glimbar://download/mailto:ann@example.org"_s);
        refuse("host capitalised", u"glimbar://Download/127.0.0.1:PORT/space.zip"_s);
        refuse("host downloads", u"glimbar://downloads/127.0.0.1:PORT/space.zip"_s);
        refuse("host percent-encoded", u"glimbar://d%6Fwnload/127.0.0.1:PORT/space.zip"_s);
        refuse("host empty", u"glimbar:///127.0.0.1:PORT/space.zip"_s);
        refuse("no host", u"glimbar:download/127.0.0.1:PORT/space.zip"_s);
        refuse("empty path", u"glimbar://download"_s, u"https:/"_s);
        refuse("empty path, link in the query", u"glimbar://download?u=https://127.0.0.1:PORT/x"_s, u"https:/"_s);
        refuse("path of one slash", u"glimbar://download/"_s, u"https://"_s);
        refuse("no remote host", u"glimbar://download//space.zip"_s, u"https:///space.zip"_s);
        refuse("remote host of one label", u"glimbar://download/packs/space.zip"_s, u"https://packs/space.zip"_s);
        refuse("raw space, no URL", u"glimbar://download/127.0.0.1:PORT/my space.zip"_s,
            u"https://127.0.0.1:PORT/my space.zip"_s);
        refuse("control characters printed harmless", u"glimbar://download/127.0.0.1:PORT/a\x1b[2Jb\nc.zip"_s,
            u"https://127.0.0.1:PORT/a\ufffd[2Jb\ufffdc.zip"_s);
    }

    void linkIsCheckedAndRewritten()
    {
        QFETCH(QString, link);
        QFETCH(QString, printed);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, target);
        link.replace(u"PORT"_s, port());
        printed.replace(u"PORT"_s, port());
        QSignalSpy errors(&manager(), &ContainerManager::errorChanged);
        StandardOutputCapture output;

        const auto received = download(link);
        if (accepted) {
            QTRY_COMPARE_WITH_TIMEOUT(received->count(), 1, 20000);
            settle();
            QCOMPARE(output.takeLines().value(0), printed);
            QCOMPARE(m_server->requestedTargets(), QList<QByteArray> { target });
            QCOMPARE(errors.count(), 0);
        } else {
            QTRY_COMPARE(errors.count(), 1);
            QCOMPARE(manager().error(), std::optional(ContainerError::invalidURL));
            settle();
            QCOMPARE(output.takeLines(), printed.isNull() ? QStringList() : QStringList { printed });
            QVERIFY(m_server->requestedTargets().isEmpty());
            QCOMPARE(received->count(), 0);
            // The window shows the link, and the form a link takes.
            QCOMPARE(received->failures().size(), 1);
            QVERIFY(received->failures().constFirst().second.contains(u"glimbar://download/example.org/"_s));
        }
    }

    // What the transfer ended with becomes the reason under the library's error; the terminal keeps
    // only the address, as before.
    void failedTransfersAreReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("reason");
        QTest::newRow("status 404") << 404 << "Not here"_ba << false << false << true << true
                                    << u"The server answered with status 404."_s;
        QTest::newRow("status 500 with a container")
            << 500 << sampleZip() << false << false << true << true << u"The server answered with status 500."_s;
        QTest::newRow("status 201 with a container")
            << 201 << sampleZip() << false << false << true << true << u"The server answered with status 201."_s;
        QTest::newRow("time-out") << 200 << sampleZip() << true << false << true << true << u"bytes per second"_s;
        // Status 200 arrived, then the body broke off: a transport failure, not an unreadable container.
        QTest::newRow("connection lost in the body")
            << 200 << sampleZip() << false << true << true << true << u"Transferred a partial file"_s;
        QTest::newRow("untrusted certificate")
            << 200 << sampleZip() << false << false << false << false << u"certificate"_s;
    }

    void failedTransfersAreReported()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stall);
        QFETCH(bool, truncate);
        QFETCH(bool, trusted);
        QFETCH(bool, reached);
        QFETCH(QString, reason);
        ContainerDownload::Options options = trusted ? trustingOptions() : ContainerDownload::Options {};
        // Only the stalled row waits out a time-out; the others keep one no machine reaches, so that a
        // slow handshake never ends them before the request is sent.
        if (stall)
            options.fetchLimits.lowSpeedTime = 2s;
        manager().setDownloadOptions(options);
        m_server->setResponse("/space.zip", { .status = status, .body = body, .stall = stall, .truncate = truncate });
        QSignalSpy errors(&manager(), &ContainerManager::errorChanged);
        StandardOutputCapture output;

        QElapsedTimer timer;
        timer.start();
        const auto received = download(localLink(u"/space.zip"_s));
        settle();

        if (stall)
            QVERIFY(timer.elapsed() >= 2000);
        QCOMPARE(m_server->requestedTargets().size(), reached ? 1 : 0);
        QCOMPARE(output.takeLines(), QStringList { localAddress(u"/space.zip"_s) });
        QCOMPARE(errors.count(), 1);
        QCOMPARE(manager().error(), std::optional(ContainerError::downloadFailed));
        QCOMPARE(received->count(), 0);
        QCOMPARE(received->failures().size(), 1);
        QCOMPARE(received->failures().constFirst().first, ContainerError::downloadFailed);
        QVERIFY2(received->failures().constFirst().second.contains(reason, Qt::CaseInsensitive),
            qPrintable(received->failures().constFirst().second));
        verifyNothingLeft();
    }

    void bodySizeIsBounded_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::addColumn<qsizetype>("slack");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("announced, one byte over") << true << qsizetype(-1) << false;
        QTest::newRow("unannounced, one byte over") << false << qsizetype(-1) << false;
        QTest::newRow("unannounced, far over") << false << qsizetype(-4000) << false;
        QTest::newRow("announced, exactly at the bound") << true << qsizetype(0) << true;
        QTest::newRow("unannounced, exactly at the bound") << false << qsizetype(0) << true;
    }

    void bodySizeIsBounded()
    {
        QFETCH(bool, announceLength);
        QFETCH(qsizetype, slack);
        QFETCH(bool, arrives);
        // Noise that does not compress makes the archive large enough for a bound well inside it.
        QByteArray noise(64 << 10, Qt::Uninitialized);
        QRandomGenerator generator(11);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        const QByteArray zip = ZipWriter().file("info.json", sampleInfo()).file("noise", noise).build();
        ContainerDownload::Options options = trustingOptions();
        options.fetchLimits.maxBodyBytes = zip.size() + slack;
        manager().setDownloadOptions(options);
        m_server->setResponse("/space.zip", { .status = 200, .body = zip, .announceLength = announceLength });
        QSignalSpy errors(&manager(), &ContainerManager::errorChanged);
        StandardOutputCapture output;

        const auto received = download(localLink(u"/space.zip"_s));
        settle();

        if (arrives) {
            QCOMPARE(received->count(), 1);
            QCOMPARE(output.takeLines(),
                QStringList({ localAddress(u"/space.zip"_s), ContainerDownload::describe(received->first()) }));
            QCOMPARE(errors.count(), 0);
        } else {
            QCOMPARE(output.takeLines(),
                QStringList({ localAddress(u"/space.zip"_s),
                    u"The download is larger than %1 bytes."_s.arg(options.fetchLimits.maxBodyBytes) }));
            QCOMPARE(errors.count(), 1);
            QCOMPARE(manager().error(), std::optional(ContainerError::downloadFailed));
            QCOMPARE(received->count(), 0);
        }
        verifyNothingLeft();
    }

    void unreadableContainerFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The line printed after the remote address; empty when only its presence matters.
        QTest::addColumn<QString>("message");
        const QByteArray info = sampleInfo();
        QTest::newRow("parent member")
            << ZipWriter().file("info.json", info).file("../escaped", "x").file("../../escaped", "x").build()
            << QString();
        QTest::newRow("absolute member")
            << ZipWriter().file("info.json", info).file(QFile::encodeName(m_root->filePath(u"escaped"_s)), "x").build()
            << QString();
        QTest::newRow("symbolic link")
            << ZipWriter().file("info.json", info).symlink("Star.png", QFile::encodeName(m_root->path())).build()
            << QString();
        QTest::newRow("not a zip") << "Here is your rAvivovode"_ba << QString();
        // Status 200 and nothing else is still a download, one that holds no container.
        QTest::newRow("empty body") << QByteArray() << QString();
        QTest::newRow("no info.json") << ZipWriter().file("Star.png", starPng()).build()
                                      << u"The file “info.json” couldn’t be read: No such file or directory"_s;
        const QByteArray invalid = "{ \"title\": "_ba;
        QTest::newRow("info.json not JSON")
            << ZipWriter().file("info.json", invalid).build() << decodeContainerJson(invalid).error();
        const QByteArray incomplete = R"({ "title": "Space" })"_ba;
        QTest::newRow("info.json incomplete")
            << ZipWriter().file("info.json", incomplete).build() << decodeContainerJson(incomplete).error();
        // About a megabyte that would unpack to four icons of 255 MiB each.
        ZipWriter zeros = ZipWriter().file("info.json", info);
        for (const char *name : { "a.png", "b.png", "c.png", "d.png" })
            zeros.zeros(name, qint64(255) << 20);
        QTest::newRow("icons of zeros") << zeros.build()
                                        << u"The archive member \u201ca.png\u201d holds no PNG image."_s;
    }

    void unreadableContainerFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server->setResponse("/space.zip", { .status = 200, .body = body });
        QSignalSpy errors(&manager(), &ContainerManager::errorChanged);
        StandardOutputCapture output;

        const auto received = download(localLink(u"/space.zip"_s));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 20000);
        settle();

        QCOMPARE(manager().error(), std::optional(ContainerError::downloadFailed));
        const QStringList lines = output.takeLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), localAddress(u"/space.zip"_s));
        if (!message.isEmpty())
            QCOMPARE(lines.at(1), message);
        QCOMPARE(received->count(), 0);
        QCOMPARE(errors.count(), 1);
        verifyNothingLeft();
    }

    // A temporary folder that fills up part-way through the unpacking: the download fails with the
    // system's reason instead of handing on icons that were never written. The download runs in a
    // process of its own, where the folder can be made small.
    void fullTemporaryFolderFails_data()
    {
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("reason");
        // Noise does not compress: the body fits in the folder, the icons unpacked beside it do not.
        QImage noise(40, 40, QImage::Format_ARGB32);
        QRandomGenerator generator(5);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, generator.generate());
        }
        const QByteArray noisePng = IcnsBuilder::png(noise);
        ZipWriter many = ZipWriter().file("info.json", sampleInfo());
        for (int i = 0; i < 200; ++i)
            many.file("Icon " + QByteArray::number(i) + ".png", noisePng);
        QTest::addColumn<bool>("unpacked");
        QTest::newRow("private tmpfs of 1.7 MB")
            << QStringList { u"--tmpfs"_s, u"1700k"_s } << many.build() << u"No space left on device"_s << true;
        const QByteArray pngSignature = starPng().left(8);
        QTest::newRow("file-size limit")
            << QStringList { u"--limit"_s, QString::number(64 << 10) }
            << ZipWriter().file("info.json", sampleInfo()).zeros("Big.png", 1 << 20, pngSignature).build()
            << u"File too large"_s << true;
        // The body itself cannot be kept: curl's transfer ends with the system's reason.
        QTest::newRow("body past a file-size limit")
            << QStringList { u"--limit"_s, QString::number(64 << 10) } << many.build() << u"File too large"_s << false;
    }

    void fullTemporaryFolderFails()
    {
        QFETCH(QStringList, bound);
        QFETCH(QByteArray, zip);
        QFETCH(QString, reason);
        QFETCH(bool, unpacked);
        m_server->setResponse("/full.zip", { .status = 200, .body = zip });
        QProcess worker;
        worker.start(QStringLiteral(GLIMBAR_TEST_HELPERS_DIR "/download_worker"),
            bound + QStringList { m_caFile, localLink(u"/full.zip"_s) });
        QVERIFY(worker.waitForStarted());
        // The server answers on this thread, so the wait keeps its event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(worker.state() == QProcess::NotRunning, 120000);
        // Standard error is kept apart: a sanitizer's report there is no line of the download's.
        const QString output = QString::fromUtf8(worker.readAllStandardOutput());
        const QString errors = QString::fromUtf8(worker.readAllStandardError());
        if (worker.exitCode() == 77)
            QSKIP(qPrintable(u"this machine gives no private tmpfs: "_s + output.trimmed()));
        QCOMPARE(worker.exitStatus(), QProcess::NormalExit);
        QVERIFY2(worker.exitCode() == 1, qPrintable(output + errors));
        const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == (unpacked ? 4 : 3), qPrintable(output + errors));
        QCOMPARE(lines.at(0), localAddress(u"/full.zip"_s));
        if (unpacked) {
            QVERIFY2(lines.at(1).startsWith(u"The archive member \u201c"_s)
                    && lines.at(1).endsWith(u"\u201d could not be written: "_s + reason),
                qPrintable(lines.at(1)));
            // The window shows what the terminal got.
            QCOMPARE(lines.at(3), u"reason: "_s + lines.at(1));
        } else {
            QCOMPARE(lines.at(2), u"reason: "_s + reason);
        }
        QCOMPARE(lines.at(unpacked ? 2 : 1), u"outcome: download failed"_s);
        verifyNothingLeft();
    }

    void severalDownloadsCompleteEachOnce()
    {
        StandardOutputCapture output;
        QList<std::shared_ptr<Received>> downloads;
        for (int i = 0; i < 4; ++i)
            downloads << download(localLink(u"/space-%1.zip"_s.arg(i)));
        settle();
        for (const auto &received : std::as_const(downloads))
            QCOMPARE(received->count(), 1);
        QList<QByteArray> targets = m_server->requestedTargets();
        std::sort(targets.begin(), targets.end());
        QCOMPARE(targets, QList<QByteArray>({ "/space-0.zip", "/space-1.zip", "/space-2.zip", "/space-3.zip" }));
        // Four addresses, then four descriptions as the downloads end.
        QCOMPARE(output.takeLines().size(), 8);
        verifyNothingLeft();
    }

    // A library that goes while its download runs hears nothing of it, and nothing touches it.
    void downloadOutlivingItsLibrary()
    {
        StandardOutputCapture output;
        auto received = std::make_shared<Received>();
        {
            ContainerManager gone;
            gone.setDownloadOptions(trustingOptions());
            gone.downloadContainer(localLink(u"/space.zip"_s),
                [received](IconContainer container) { received->add(std::move(container)); });
        }
        settle();
        QCOMPARE(m_server->requestedTargets().size(), 1);
        QCOMPARE(received->count(), 0);
        verifyNothingLeft();
    }

    void descriptionIsOneLine_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icons");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no icons") << u"Space"_s << 0 << u"“Space”, 0 icons"_s;
        QTest::newRow("one icon") << u"Space"_s << 1 << u"“Space”, 1 icon"_s;
        QTest::newRow("line break in the title") << u"Solar\nSystem"_s << 2 << u"“Solar\ufffdSystem”, 2 icons"_s;
    }

    void descriptionIsOneLine()
    {
        QFETCH(QString, title);
        QFETCH(int, icons);
        QFETCH(QString, expected);
        const IconContainer container { .title = title, .icons = QList<Icon>(icons) };
        QCOMPARE(ContainerDownload::describe(container), expected);
    }
};

QTEST_GUILESS_MAIN(TestContainerDownload)
#include "tst_containerdownload.moc"

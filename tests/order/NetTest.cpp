// HTTP and FTP transfers against the demo shop server on loopback ports, through a
// loopback proxy, and against an HTTPS server whose certificate nobody trusts.

#include "OrderTestSupport.h"

#include "platform/Net.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

QByteArray readAll(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &p, const QByteArray &b)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// One of the loopback servers of tests/order/net_helper.py, stopped when the object dies.
class NetHelper {
public:
    explicit NetHelper(const QStringList &args)
    {
        m_proc.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{ordertest::sourcePath(QStringLiteral("tests/order/net_helper.py"))} + args);
        if (!m_proc.waitForStarted(10000))
            return;
        while (!m_out.contains('\n') && m_proc.waitForReadyRead(20000))
            m_out += m_proc.readAllStandardOutput();
        if (m_out.startsWith("ready "))
            m_port = m_out.mid(6, m_out.indexOf('\n') - 6).toInt();
    }
    ~NetHelper()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }
    int port() const { return m_port; }
    // Everything the server has reported so far (it may report a moment after a transfer).
    QByteArray seen(const QByteArray &awaited = {})
    {
        m_out += m_proc.readAllStandardOutput();
        for (int i = 0; i < 50 && !awaited.isEmpty() && !m_out.contains(awaited); ++i) {
            m_proc.waitForReadyRead(100);
            m_out += m_proc.readAllStandardOutput();
        }
        return m_out;
    }

private:
    QProcess m_proc;
    QByteArray m_out;
    int m_port = 0;
};

} // namespace

TEST(Net, HostAndPort)
{
    const struct {
        const char *text;
        bool ok;
        const char *host;
        int port;
    } cases[] = {
        {"orders.example", true, "orders.example", 21},
        {"orders.example:2121", true, "orders.example", 2121},
        {" 127.0.0.1:8721 ", true, "127.0.0.1", 8721},
        {"[::1]", true, "[::1]", 21},
        {"[::1]:990", true, "[::1]", 990},
        {"", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:2x", false, "", 0},
        {":21", false, "", 0},
        {"ftp://host", false, "", 0},
        {"host/dir", false, "", 0},
        {"user@host", false, "", 0},
        {"::1", false, "", 0},
    };
    for (const auto &c : cases) {
        QString host;
        int port = 0;
        EXPECT_EQ(plat::splitHostPort(QString::fromLatin1(c.text), 21, &host, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, QLatin1String(c.host)) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

TEST(Net, HttpDownloadKeepsTheOldFileWhenTheRequestFails)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    QTemporaryDir dir;
    const QString body = dir.filePath(QStringLiteral("owiz.rtf")), header = dir.filePath(QStringLiteral("NetHdr.msg"));
    shop.writeWww(QStringLiteral("page.rtf"), "{\\rtf1 fresh}");

    plat::NetResult r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("page.rtf"), body, header, {}, 5000,
                                            1 << 20, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 fresh}"));
    EXPECT_TRUE(readAll(header).startsWith("HTTP/1."));

    // 404: a failure, and the last good file stays.
    r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("missing.rtf"), body, header, {}, 5000, 1 << 20, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 fresh}"));

    // A body above the limit fails too.
    shop.writeWww(QStringLiteral("big.bin"), QByteArray(5000, 'x'));
    r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("big.bin"), body, header, {}, 5000, 4000, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 fresh}"));

    // Only http and https.
    r = plat::httpGetToFile(QStringLiteral("file:///etc/passwd"), body, header, {}, 5000, 1 << 20, nullptr);
    EXPECT_FALSE(r.ok);

    // Nobody listening.
    r = plat::httpGetToFile(QStringLiteral("http://127.0.0.1:%1/x").arg(ordertest::freePort()), body, header, {}, 5000,
                            1 << 20, nullptr);
    EXPECT_FALSE(r.ok);

    // A set abort flag stops the transfer.
    std::atomic<bool> abort{true};
    r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("page.rtf"), body, header, {}, 5000, 1 << 20, &abort);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.aborted);
}

TEST(Net, FtpUploadToTheDirectoryAndAbort)
{
    ordertest::ShopServer::Options o;
    o.http = false;
    o.throttle = 32 * 1024;
    ordertest::ShopServer shop(o);
    ASSERT_TRUE(shop.ok());
    QDir(shop.ftpRoot()).mkpath(QStringLiteral("in/box"));
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.owz"));
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i)); // every byte value: binary mode keeps them all
    writeAll(small, bytes.repeated(4));

    plat::FtpUpload u;
    u.host = shop.uploadHost();
    u.directory = QStringLiteral("in/box");
    u.localPath = small;
    u.remoteName = QStringLiteral("AL05090703.owz");
    u.user = QStringLiteral("anonymous");
    u.password = QStringLiteral("order@example.com");
    u.timeoutMs = 10000;
    plat::NetResult r = plat::ftpUpload(u, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readAll(shop.ftpRoot() + QStringLiteral("/in/box/AL05090703.owz")), bytes.repeated(4));

    // A directory the server does not have.
    u.directory = QStringLiteral("nowhere");
    EXPECT_FALSE(plat::ftpUpload(u, nullptr).ok);

    // Abort while a slow upload runs (32 KiB/s for 2 MiB would take a minute).
    const QString big = dir.filePath(QStringLiteral("big.owz"));
    writeAll(big, QByteArray(2 * 1024 * 1024, 'b'));
    u.directory = QStringLiteral("in/box");
    u.localPath = big;
    u.remoteName = QStringLiteral("big.owz");
    std::atomic<bool> abort{false};
    std::atomic<qint64> sent{0};
    std::thread stopper([&] {
        // Once bytes flow (or after a while regardless), abort.
        for (int i = 0; i < 1000 && sent.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        abort = true;
    });
    r = plat::ftpUpload(u, &abort, [&](qint64 now, qint64) { sent = now; });
    stopper.join();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.aborted);
    EXPECT_GT(sent.load(), 0);
    EXPECT_LT(QFileInfo(shop.ftpRoot() + QStringLiteral("/in/box/big.owz")).size(), 2 * 1024 * 1024);
}

// An https address is fetched with the server's certificate checked: a server whose
// certificate no authority signed is refused, and the last good file stays.
TEST(Net, HttpsRefusesACertificateNobodyVouchesFor)
{
    NetHelper server({QStringLiteral("https"), ordertest::sourcePath(QStringLiteral("tests/fixtures/order/untrusted-cert.pem")),
                      ordertest::sourcePath(QStringLiteral("tests/fixtures/order/untrusted-key.pem")),
                      QStringLiteral("{\\rtf1 forged}")});
    ASSERT_GT(server.port(), 0);
    QTemporaryDir dir;
    const QString body = dir.filePath(QStringLiteral("owiz.rtf"));
    writeAll(body, "{\\rtf1 last good}");
    const plat::NetResult r = plat::httpGetToFile(QStringLiteral("https://127.0.0.1:%1/owiz.rtf").arg(server.port()),
                                                  body, {}, {}, 5000, 1 << 20, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.aborted);
    EXPECT_TRUE(r.error.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << r.error.toStdString();
    EXPECT_TRUE(server.seen("handshake failed").contains("handshake failed")) << "the server was reached";
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 last good}"));
}

// With a proxy set, the download asks the proxy for the full address and the upload is
// tunnelled through it; a proxy that is not there fails the transfer, never a silent
// direct connection.
TEST(Net, TransfersGoThroughTheProxy)
{
    ordertest::ShopServer shop;
    ASSERT_TRUE(shop.ok());
    NetHelper proxy({QStringLiteral("proxy")});
    ASSERT_GT(proxy.port(), 0);
    shop.writeWww(QStringLiteral("owiz.rtf"), "{\\rtf1 by proxy}");
    QTemporaryDir dir;
    const QString body = dir.filePath(QStringLiteral("owiz.rtf"));
    const plat::Proxy viaProxy{QStringLiteral(" 127.0.0.1 "), proxy.port()};

    plat::NetResult r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("owiz.rtf"), body, {}, viaProxy, 5000,
                                            1 << 20, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 by proxy}"));
    const QByteArray get = "seen GET " + shop.baseAddress().toLatin1() + "owiz.rtf HTTP/1.1";
    EXPECT_TRUE(proxy.seen(get).contains(get)) << proxy.seen().toStdString();

    const QString package = dir.filePath(QStringLiteral("AL05090703.owz"));
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    writeAll(package, bytes.repeated(8));
    plat::FtpUpload u;
    u.host = shop.uploadHost();
    u.directory = QStringLiteral("orders");
    QDir(shop.ftpRoot()).mkpath(u.directory);
    u.localPath = package;
    u.remoteName = QStringLiteral("AL05090703.owz");
    u.user = QStringLiteral("anonymous");
    u.password = QStringLiteral("order@example.com");
    u.timeoutMs = 10000;
    u.proxy = viaProxy;
    r = plat::ftpUpload(u, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(readAll(shop.ftpRoot() + QStringLiteral("/orders/AL05090703.owz")), bytes.repeated(8));
    const QByteArray connect = "seen CONNECT " + shop.uploadHost().toLatin1() + " HTTP/1.1";
    EXPECT_TRUE(proxy.seen(connect).contains(connect)) << proxy.seen().toStdString();

    // Nobody listens at the proxy's address: both fail although the shop is up.
    const plat::Proxy gone{QStringLiteral("127.0.0.1"), ordertest::freePort()};
    writeAll(body, "{\\rtf1 kept}");
    r = plat::httpGetToFile(shop.baseAddress() + QStringLiteral("owiz.rtf"), body, {}, gone, 5000, 1 << 20, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readAll(body), QByteArray("{\\rtf1 kept}"));
    u.proxy = gone;
    u.remoteName = QStringLiteral("second.owz");
    EXPECT_FALSE(plat::ftpUpload(u, nullptr).ok);
    EXPECT_FALSE(QFile::exists(shop.ftpRoot() + QStringLiteral("/orders/second.owz")));
}

// A server that takes the connection and then says nothing: the download and the upload
// give up once the time-out has passed without a byte, rather than wait for ever. A
// watchdog aborts a transfer still running after half a minute, which fails the test.
TEST(Net, ASilentServerTimesOut)
{
    NetHelper silent({QStringLiteral("silent")});
    ASSERT_GT(silent.port(), 0);
    auto guarded = [](const std::function<plat::NetResult(const std::atomic<bool> *)> &transfer) {
        std::atomic<bool> abort{false}, done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 300 && !done.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            abort = true;
        });
        const plat::NetResult r = transfer(&abort);
        done = true;
        watchdog.join();
        return r;
    };
    QTemporaryDir dir;
    const QString body = dir.filePath(QStringLiteral("owiz.rtf"));
    plat::NetResult r = guarded([&](const std::atomic<bool> *abort) {
        return plat::httpGetToFile(QStringLiteral("http://127.0.0.1:%1/owiz.rtf").arg(silent.port()), body, {}, {}, 1500,
                                   1 << 20, abort);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.aborted) << "the time-out did not end the download";
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(body));

    const QString package = dir.filePath(QStringLiteral("AL05090703.owz"));
    writeAll(package, "order");
    plat::FtpUpload u;
    u.host = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    u.directory = QStringLiteral("orders");
    u.localPath = package;
    u.remoteName = QStringLiteral("AL05090703.owz");
    u.user = QStringLiteral("anonymous");
    u.password = QStringLiteral("order@example.com");
    u.timeoutMs = 1500;
    r = guarded([&](const std::atomic<bool> *abort) { return plat::ftpUpload(u, abort); });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.aborted) << "the time-out did not end the upload";
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_GE(silent.seen("connected\nconnected").count("connected"), 2) << "both reached the server";
}

#pragma once
// Reading QR codes back with zbarimg (zbar-tools), as a phone would: the bytes of every
// symbol found in a picture, or nothing when the tool is missing or finds none.

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

inline bool haveQrDecoder() { return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(); }

// The data of the one QR code in the picture file `path`, as UTF-8 text; empty when none
// (or more than one) was found. The data comes back byte for byte (-Sbinary), without the
// line end zbarimg adds.
inline QString decodeQrFile(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"),
                                        QStringLiteral("-Sqrcode.enable"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QByteArray out = p.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

inline QString decodeQr(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return {};
    return decodeQrFile(path);
}

} // namespace testsupport

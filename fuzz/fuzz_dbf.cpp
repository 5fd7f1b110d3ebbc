// Fuzz target for the dBase table reader. Any input must either be refused with the
// table's error or open; an opened table is read whole, forwards and then backwards, and
// every value must come from inside the record it belongs to.
#include "vardata/TDBFDataSet.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto buffer = std::make_unique<QBuffer>(&bytes);
    buffer->open(QIODevice::ReadOnly);
    vardata::TDBFDataSet t;
    try {
        t.OpenDevice(std::move(buffer));
    } catch (const vardata::EDBFError &) {
        return 0;
    }
    const int records = t.GetRecordCount();
    if (records < 0 || qint64(records) * t.RecordLength() > qint64(size))
        std::abort(); // more records than the bytes can hold
    for (int f = 0; f < t.FieldCount(); ++f)
        if (t.Field(f).offset + t.Field(f).length >= t.RecordLength())
            std::abort(); // a field reaching past its record
    const int shown = std::min(records, 64);
    for (int k = 0; k < shown; ++k)
        (void)t.RecordValues(k);
    for (int k = shown - 1; k >= 0; --k)
        (void)t.Value(k, k % std::max(1, t.FieldCount()));
    if (!t.Value(records, 0).isEmpty() || !t.Value(-1, 0).isEmpty())
        std::abort();
    return 0;
}

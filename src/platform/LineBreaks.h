#pragma once
// Line breaks as design files, the personal data file and the renderer keep them (carriage
// return and line feed) and as a text edit shows them (line feeds).

#include <QString>

namespace plat {

// Every line break, CR LF or a lone LF, as CR LF.
inline QString toCrLf(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// CR LF as a plain line feed, as a text edit shows it.
inline QString toLf(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

} // namespace plat

/*
 * Carries one design from creation to saving. The four creation calls fill in the layout, file
 * name and untitled number, check the layout's regions and return a result code; openFile and
 * openTemplate then open the linked data file through the document's reader. The caption is
 * announced only when creation succeeds. Region indices map to side and region pairs through the
 * layout, and both switching and saving use that mapping. The modified flag and the region index
 * signal only when their value differs.
 */
#include "document/DesignDocument.h"

#include "files/LegacyImport.h"
#include "vardata/TDataReader.h"

#include <QDir>
#include <QFileInfo>

namespace document {

// The manager gets the surface's address. The surface is declared before the manager, so it is
// built first and the pointer is valid from the start.
DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent), m_manager(std::make_unique<model::TObjectManager>(&m_surface)),
      m_reader(std::make_unique<vardata::TDataReader>())
{
}

DesignDocument::~DesignDocument()
{
    // Items go before the manager that named them.
    m_surface.clearItems();
}

QString DesignDocument::messageFor(int result)
{
    // kRegionSizeError comes from the document, not from the file layer, so its text is looked up
    // separately.
    if (result == kRegionSizeError)
        return layout::regionSizeDocumentMessage();
    return files::resultMessage(result);
}

void DesignDocument::sizeSurfaceToLayout()
{
    // Region 0's width and height, taken from the layout, size the surface. If the call fills in
    // neither, the surface becomes 0 by 0.
    int w = 0, h = 0;
    layout::GetRegionInfo(m_layout.RegionType(), 0, m_layout.Width(), m_layout.Height(), nullptr, &w,
                          &h, nullptr, nullptr, nullptr);
    m_surface.setSize(QSize(w, h));
}

bool DesignDocument::checkRegionSize() const { return layout::regionSizeOk(m_layout); }

int DesignDocument::createBlank(const layout::LayoutRecord &l, int untitledNumber)
{
    m_layout = l;
    m_untitledNumber = untitledNumber;
    m_fileName.clear();
    // The surface is sized before the region check, so even a rejected layout leaves the surface
    // at that size; the caption is not announced in that case.
    sizeSurfaceToLayout();
    if (!checkRegionSize())
        return kRegionSizeError;
    emit captionChanged(caption());
    return files::ResultOk;
}

int DesignDocument::openFile(const QString &fileName)
{
    // An opened file has a name, so the untitled number goes back to 0.
    m_untitledNumber = 0;
    // A local zoom starting at 100 leaves the document's zoom untouched when the read fails.
    int zoom = 100;
    const int result = files::ReadDesign(*m_manager, fileName, &m_layout, &m_dataFileName, &zoom);
    if (result != files::ResultOk)
        return result;
    m_zoom = zoom;
    // The name is kept before the region check, so a file with out-of-range regions still names
    // the document.
    m_fileName = fileName;
    if (!checkRegionSize())
        return kRegionSizeError;
    // The data file is resolved against the design's file name, so it can only be opened after the
    // name is set.
    openDataFile();
    emit captionChanged(caption());
    return files::ResultOk;
}

int DesignDocument::openTemplate(const QString &fileName, files::Substitution *substitution, int untitledNumber)
{
    m_untitledNumber = untitledNumber;
    int zoom = 100;
    const int result = files::ReadTemplate(*m_manager, fileName, &m_layout, &m_dataFileName, &zoom, substitution);
    // A template never names the document: the name is cleared whether or not the read worked, so
    // the caption reads Untitled N.
    m_fileName.clear();
    if (result != files::ResultOk)
        return result;
    m_zoom = zoom;
    if (!checkRegionSize())
        return kRegionSizeError;
    openDataFile();
    emit captionChanged(caption());
    return files::ResultOk;
}

int DesignDocument::importLegacy(const QString &fileName, int untitledNumber)
{
    m_untitledNumber = untitledNumber;
    m_fileName.clear();
    // The file's extension, upper-cased, goes to the importer along with the name.
    const int result = files::ImportLegacy(*m_manager, fileName, &m_layout, &m_dataFileName,
                                           files::upperExtension(fileName));
    if (result != files::ResultOk)
        return result;
    // The zoom is reset to 100. Unlike the other openings, no data file is opened here, so the
    // reader keeps whatever it had open.
    m_zoom = 100;
    if (!checkRegionSize())
        return kRegionSizeError;
    emit captionChanged(caption());
    return files::ResultOk;
}

QString DesignDocument::caption() const
{
    // Example: no file name and untitled number 3 give "Untitled 3".
    if (m_fileName.isEmpty())
        return QStringLiteral("Untitled ") + QString::number(m_untitledNumber);
    return m_fileName;
}

void DesignDocument::setDataFileName(const QString &name)
{
    // Linking the same name again neither reopens the file nor marks the design modified.
    if (name == m_dataFileName)
        return;
    m_dataFileName = name;
    openDataFile();
    setModified(true);
}

QString DesignDocument::resolvedDataFile() const { return vardata::ResolveDataFile(m_dataFileName, m_fileName); }

bool DesignDocument::openDataFile()
{
    // The note is cleared first, so a successful open leaves it empty.
    m_dataNote.clear();
    const QString path = resolvedDataFile();
    // An empty path means no name was given or the file was not found. The reader is closed, and a
    // note is written only when a name was given.
    if (path.isEmpty()) {
        m_reader->Close();
        if (!m_dataFileName.isEmpty())
            m_dataNote = QStringLiteral("The data file %1 was not found; field markers show as written.")
                             .arg(QDir::toNativeSeparators(m_dataFileName));
        return false;
    }
    // A negative result from the reader means the file could not be read; the note then shows the
    // resolved path, not the name as written.
    if (m_reader->OpenFile(path) < 0) {
        m_dataNote = QStringLiteral("The data file %1 cannot be read; field markers show as written.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void DesignDocument::setModified(bool on)
{
    if (on == m_modified)
        return;
    m_modified = on;
    emit modifiedChanged(on);
}

void DesignDocument::regionPair(int index, int *side, int *region) const
{
    *side = 0;
    *region = 0;
    // Both outputs are zeroed first, so anything GetRegionSide leaves unset reads as 0.
    layout::GetRegionSide(m_layout.RegionType(), index, side, region);
}

QStringList DesignDocument::regionNames() const
{
    // Region type 0 with no printable back is a single front, named without asking the layout.
    if (m_layout.RegionType() == 0 && m_layout.BackPrintable() == 0)
        return {QStringLiteral("Front")};
    QStringList names;
    layout::GetRegionInfo(m_layout.RegionType(), 0, m_layout.Width(), m_layout.Height(), &names,
                          nullptr, nullptr, nullptr, nullptr, nullptr);
    return names;
}

bool DesignDocument::switchRegion(int index)
{
    // The same index succeeds without calling the manager or signalling.
    if (index == m_regionIndex)
        return true;
    int curSide = 0, curRegion = 0, newSide = 0, newRegion = 0;
    regionPair(m_regionIndex, &curSide, &curRegion);
    regionPair(index, &newSide, &newRegion);
    // The manager gets both side and region pairs and the zoom. When it refuses, the index stays
    // as it was and nothing is signalled.
    if (!m_manager->SwitchRegion(curSide, curRegion, newSide, newRegion, m_zoom))
        return false;
    m_regionIndex = index;
    emit regionChanged(index);
    return true;
}

int DesignDocument::setZoom(int value, bool relative)
{
    // A relative step down that would reach 24 or less is refused here. At zoom 50, a step of -26
    // stops (26 + 24 >= 50), while -25 goes on to 25.
    if (value <= 0 && relative && -value + 24 >= m_zoom)
        return m_zoom;
    const int target = relative ? m_zoom + value : value;
    // Absolute values under 25 are refused the same way and return the current zoom.
    if (target < 25)
        return m_zoom;
    // The surface goes back from the current zoom to 100, then from 100 to the target; at 100 the
    // first step is skipped. Example: going from 150 to 200 rescales 150 to 100, then 100 to 200.
    // A target equal to the current zoom still rescales, marks the design modified and signals.
    if (m_zoom != 100)
        m_surface.rescale(100, m_zoom);
    m_zoom = target;
    m_surface.rescale(m_zoom, 100);
    setModified(true);
    emit zoomChanged(m_zoom);
    return m_zoom;
}

bool DesignDocument::save(const QString &fileName)
{
    int side = 0, region = 0;
    // The current region's side and region are written with the design.
    regionPair(m_regionIndex, &side, &region);
    // A failed write keeps the old name: the design is still what it was before.
    if (!files::WriteDesign(*m_manager, fileName, m_layout, m_dataFileName, m_zoom, side, region, false))
        return false;
    m_fileName = fileName;
    setModified(false);
    emit captionChanged(caption());
    return true;
}

bool DesignDocument::saveAsTemplate(const QString &fileName)
{
    int side = 0, region = 0;
    regionPair(m_regionIndex, &side, &region);
    if (!files::WriteDesign(*m_manager, fileName, m_layout, m_dataFileName, m_zoom, side, region, true))
        return false;
    // The design now lives in the template file: a later Save writes it there in full.
    m_fileName = fileName;
    setModified(false);
    emit captionChanged(caption());
    return true;
}

} // namespace document

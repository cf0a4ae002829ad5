/*
 * Passes the interface's settings through store::drawingSettings and copies out the few values an
 * on-screen card needs, so that defaults are settled there and not a second time here.
 */
#include "bulletins/card_preview.h"

#include "store/settings.h"

namespace kerovane::bulletins {

CardPreviewSettings cardPreviewSettings(const Json& settings)
{
    const store::BulletinSettings drawn = store::drawingSettings(settings);
    CardPreviewSettings preview;
    preview.columnTitles.reserve(drawn.tableColumns.size());
    for (const store::BulletinColumn& column : drawn.tableColumns)
        preview.columnTitles.push_back(column.title);
    preview.tableRows = drawn.tableRows;
    preview.showStudentPhoto = drawn.showStudentPhoto;
    preview.paperBackground = drawn.paperBackground;
    return preview;
}

}  // namespace kerovane::bulletins

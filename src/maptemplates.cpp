// Object templates (.tx, .tj): each read once however many instances use it, refused when it
// uses another template, and a tile template's gid moved from its own tileset's numbering into
// the map's, bringing its tileset along when the map lacks it.
#include <string>

#include "mappath.h"
#include "mapreader.h"
#include "readfile.h"

// Gives the template that source names, or null when it is refused. The pointer leads into
// s->templates, whose std::map entries stay put as others are added.
const MapLoadedTemplate* MapLoadTemplate(MapLoadState* s, const std::string& place,
                                         const std::string& source) {
    const std::string resolved = MapJoinPath(MapDirOf(s->map->file), source);
    const std::map<std::string, MapLoadedTemplate>::iterator known = s->templates.find(resolved);
    if (known != s->templates.end()) {
        return known->second.ok ? &known->second : nullptr;
    }
    // The entry goes in before the first check, so a template that fails below stays known as not
    // ok, and its next use gets null without a second read or report.
    MapLoadedTemplate& loaded = s->templates[resolved];
    const MapFileFormat format = MapFormatOf(resolved, ".tx");
    if (format == MAP_FORMAT_UNKNOWN) {
        MapError(s->report, s->map->file, place,
                 "unknown template format \"" + MapExtensionOf(source) +
                     "\"; a template is .tx (XML) or .tj or .json (JSON)");
        return nullptr;
    }
    std::string text;
    std::string why;
    if (ReadWholeFile(resolved, &text, &why) != 0) {
        MapError(s->report, s->map->file, place,
                 "cannot read template \"" + resolved + "\": " + why);
        return nullptr;
    }
    MapRawTemplate raw;
    // The count before parsing shows whether the parser reported anything: a new error refuses the
    // template even when rc is 0.
    const int errors = s->report->errors;
    const int rc = format == MAP_FORMAT_XML ? ParseTmxTemplate(resolved, text, &raw, s->report)
                                            : ParseJsonTemplate(resolved, text, &raw, s->report);
    if (rc != 0 || s->report->errors != errors) {
        return nullptr;
    }
    if (!raw.object.templ.empty()) {
        MapError(s->report, resolved, "template", "a template cannot use another template");
        return nullptr;
    }
    loaded.object = raw.object;
    Uint32& gid = loaded.object.obj.gid;
    // An object whose gid is 0 under the mask has no tile, so it needs no tileset.
    if ((gid & MAP_GID_MASK) != 0) {
        if (!raw.hasTileset) {
            MapError(s->report, resolved, "template", "a tile template needs its tileset");
            return nullptr;
        }
        // This may append the tileset to the map; on 0 the failure has already been reported.
        const int firstGid = MapTilesetForTemplate(s, resolved, raw.tileset);
        if (firstGid <= 0) {
            return nullptr;
        }
        const long long id = (long long)(gid & MAP_GID_MASK) - raw.tileset.firstGid;
        if (id < 0) {
            MapError(s->report, resolved, "template",
                     "tile " + std::to_string(gid & MAP_GID_MASK) + " is in no tileset");
            return nullptr;
        }
        // With the template's firstgid 1 and the map's 101, gid 5 has id 4 and becomes 105. The
        // bits outside the mask are carried over unchanged.
        gid = (gid & ~MAP_GID_MASK) | (Uint32)((firstGid + id) & MAP_GID_MASK);
    }
    loaded.ok = true;
    return &loaded;
}

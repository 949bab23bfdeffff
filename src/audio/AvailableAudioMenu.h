#pragma once
// The rules behind the available list's context menu: which items it offers and when
// they are enabled, the genre names of its "Assign Genre" submenu, the songs behind the
// selected rows (a song row is its song, an artist or album row all of theirs), the keys
// that bring a selection back after the list is rebuilt, and where "Open File Location"
// points. Toolkit-free: the window turns the items into a menu and the answers into boxes.
#include "audio/AudioTrack.h"
#include "audio/AudioViews.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Fixed command ids of the menu; the window binds them once.
inline constexpr int kMenuSelectAll = 7199;
inline constexpr int kMenuDeselectAll = 7200;
inline constexpr int kMenuPlaySong = 7201;
inline constexpr int kMenuAddToUsed = 7202;
inline constexpr int kMenuDeleteSelected = 7203;
inline constexpr int kMenuOpenLocation = 7204;
inline constexpr int kMenuFirstGenre = 7399; ///< "Assign Genre" item i has id 7399 + i
inline constexpr int kMenuLastGenre = 7798;  ///< last id the command accepts
inline constexpr int kMenuCreateGenre = 7799;
inline constexpr int kMenuRemoveGenre = 7800;
inline constexpr int kMenuViewGenre = 7801;
inline constexpr int kMenuManageGenres = 7802;
/// The submenu holds at most this many names (ids 7399..7797); later names are left out.
inline constexpr std::size_t kMaxGenreMenuItems = 399;

/// ASCII lower case (other bytes unchanged), white space removed at both ends.
std::string TrimLowerCopy(std::string text);
/// a before b comparing ASCII-lower-cased copies as unsigned bytes; a proper prefix first.
bool LessIgnoringAsciiCase(const std::string& a, const std::string& b);

/// The names "Assign Genre" offers: the built-in names, then the user's non-empty ones,
/// one per TrimLowerCopy key (the first spelling wins, built-in before user), sorted with
/// LessIgnoringAsciiCase and cut at kMaxGenreMenuItems.
std::vector<std::string> GenreMenuNames(const std::vector<std::string>& builtIns,
                                        const std::vector<std::string>& userGenres);

/// One entry of the menu: an item, a separator, or the submenu with its children.
struct AvailableMenuItem {
    enum class Kind { Item, Separator, Submenu };
    Kind kind = Kind::Item;
    int id = 0; ///< 0 for separators and the submenu
    std::string label;
    bool enabled = true;
    std::vector<AvailableMenuItem> children;
};

/// What the menu's enabled states depend on.
struct AvailableMenuState {
    int viewMode = 0; ///< 0 songs, 1 artists, 2 albums
    std::size_t rowCount = 0;
    std::size_t selectedCount = 0;
    bool workerRunning = false;
};

/// The menu for a state and the submenu's names (GenreMenuNames; none gives the disabled
/// "(No genres available)").
std::vector<AvailableMenuItem> BuildAvailableMenuItems(const AvailableMenuState& state,
                                                       const std::vector<std::string>& genreNames);

/// The genre name a submenu command stands for; "" when the id is outside the names.
std::string GenreNameForMenuId(int id, const std::vector<std::string>& genreNames);

/// The ids (1 or more, each once, ascending) of the songs behind the selected rows: in the
/// songs view the view songs at the rows; in the artists and albums views every library
/// song of the selected artists or (artist, album) pairs, the names taken from the group
/// row. In No-Genre mode only songs without genre count. Rows outside the lists are ignored.
std::vector<int> TrackIdsForRows(int viewMode, bool noGenreMode, const std::vector<int>& rows,
                                 const std::vector<AudioTrack>& view,
                                 const std::vector<AudioGroupRow>& groups,
                                 const std::vector<AudioTrack>& library);

/// The first library song of each id, in the ids' order, skipping ids <= 0, repeats and
/// ids the library does not hold.
std::vector<AudioTrack> TracksForIds(const std::vector<AudioTrack>& library, const std::vector<int>& ids);

/// The non-empty genre names of the library songs with these ids, each once, sorted
/// ignoring ASCII case.
std::vector<std::string> GenreNamesOfTracks(const std::vector<AudioTrack>& library,
                                            const std::vector<int>& ids);

/// For removing genre name from an artist or album selection: ids plus every library song
/// of the same artists (albums view: artist and album) that carries name. Sorted, unique.
std::vector<int> WidenIdsForGenreRemoval(int viewMode, const std::vector<int>& ids,
                                         const std::vector<AudioTrack>& library, const std::string& name);

/// Where "Open File Location" goes for the first selected row.
struct ItemLocation {
    enum class Kind {
        Nothing, ///< row outside its list: stay silent
        None,    ///< no location can be named
        File,    ///< show this file in the file manager
        Folder,  ///< open this artist or album folder
    };
    Kind kind = Kind::Nothing;
    std::string path;
};
/// Songs: the resolved file, else the stored path. Artists and albums: the folder
/// sourceFolder/artist[/album] in lexically normal form, when every part is set.
ItemLocation LocateAvailableItem(int viewMode, int row, const std::vector<AudioTrack>& view,
                                 const std::vector<AudioGroupRow>& groups, const std::string& sourceFolder,
                                 const std::function<std::string(const AudioTrack&)>& resolve);

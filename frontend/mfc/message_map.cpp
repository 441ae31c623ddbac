/*
 * Finds and runs the handler of a message: OnWndMsg starts at the map of the object's own class,
 * through the virtual GetMessageMap, and the search climbs base by base until an entry matches.
 */
#include "message_map.h"

namespace mfc {

const MessageMapEntry* findMessageEntry(const MessageMap* map, UINT message, WPARAM wParam)
{
    const UINT code = HIWORD(wParam);
    const WORD id = LOWORD(wParam);
    for (; map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->handler != nullptr; ++entry) {
            if (entry->message != message)
                continue;
            // For WM_COMMAND, wParam 0x00000001 splits into code 0 and ID 1, which an ON_COMMAND
            // entry for IDOK matches.
            if (message != WM_COMMAND || (entry->code == code && entry->id == id))
                return entry;
        }
    }
    return nullptr;
}

} // namespace mfc

const mfc::MessageMap* CCmdTarget::GetThisMessageMap()
{
    // The root's table is the end marker alone, and its null base stops the search.
    static const mfc::MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    static const mfc::MessageMap map = {nullptr, entries};
    return &map;
}

const mfc::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const mfc::MessageMapEntry* entry = mfc::findMessageEntry(GetMessageMap(), message, wParam);
    if (entry == nullptr)
        return false;
    result = entry->handler(*this, wParam, lParam);
    return true;
}

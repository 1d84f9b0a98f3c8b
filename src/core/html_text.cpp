/*
 * Builds the escaped copy in a single pass over the source, so the "&" of an entity just written
 * is never escaped again.
 */
#include "core/html_text.h"

namespace vesk {

std::string HtmlText(const std::string& text) {
    std::string html;
    for (char c : text) {
        switch (c) {
            case '&': html += "&amp;"; break;
            case '<': html += "&lt;"; break;
            case '>': html += "&gt;"; break;
            case '"': html += "&quot;"; break;
            default: html += c;
        }
    }
    return html;
}

}  // namespace vesk

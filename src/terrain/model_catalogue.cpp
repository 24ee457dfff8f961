// ModelList: loading, looking up and freeing the model catalogue.
#include "terrain/model_catalogue.h"

#include <cmath>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "terrain/parser.h"

ModelList modelList;

namespace {

char* copyText(const char* text) {
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// trunc(size * 256 / maxSize), kept within the int range (a zero or absurd MaxSize gives no overflow).
int scaledSize(double size, double maxSize) {
    double scaled = size * 256.0;
    if (maxSize == 0.0)  // the quotient's sign decides, as an infinite size would
        return scaled > 0 ? 2147483647 : scaled < 0 ? INT32_MIN : 0;
    double v = std::trunc(scaled / maxSize);
    if (!(v == v))
        return 0;
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(v);
}

}  // namespace

void ModelList::load(Parser& file) { xtAbortOnFailure(read(file)); }

XLoadStatus ModelList::read(Parser& file) {
    auto key = [&file](const char* name) {
        return file.try_find_key(name) ? XLoadStatus::success()
                                       : XLoadStatus::failure("Parser: Name not found", name, 1, 0);
    };
    XLoadStatus s;
    if (!(s = key("NumModel")))
        return s;
    int n = 0;
    file >= n;
    if (!(s = key("MaxSize")))
        return s;
    double maxSize = 0.0;
    file >= maxSize;
    // Only entries 0..modelListMax - 1 can be looked up: a larger count is refused before anything is made.
    if (n < 0 || n > modelListMax)
        return XLoadStatus::failure("Bad Model Num");

    count = n;
    models = new Object[n];
    names = new char*[n]();
    for (int j = 0; j < n; ++j) {
        if (!(s = key("ModelNum")))
            return s;
        int number = -1;
        file >= number;
        if (number != j)
            return XLoadStatus::failure("Bad Model Num");
        if (!(s = key("Name")))
            return s;
        const char* token = file.next_token();
        // The token lives in the parser's text, which the model load does not touch.
        const char* fileName = token ? token : "";
        if (!(s = key("Size")))
            return s;
        double size = 0.0;
        file >= size;
        // A model scaled to nothing or less would have no mass: the catalogue entry in "game.lst" is refused.
        const int scaled = scaledSize(size, maxSize);
        if (scaled < 1)
            return XLoadStatus::failure("Bad Model Size", "game.lst", 1, j);
        models[j].ID = 64;
        if (!(s = models[j].read_model(fileName, scaled)))
            return s;
        if (!(s = key("NameID")))
            return s;
        const char* name = file.next_token();
        names[j] = copyText(name ? name : "");
    }
    return XLoadStatus::success();
}

Object& ModelList::get(int index) {
    int i = static_cast<int8_t>(index & 255);
    static_assert(modelListMax == 128, "get reaches entries 0..127");
    if (i < 0 || i >= count)
        xtErrorLog.abort("Bad Model Num", 1, index);
    return models[i];
}

int ModelList::find(const char* name) const {
    for (int i = 0; i < count; ++i)
        if (name && names[i] && std::strcmp(names[i], name) == 0)
            return i;
    xtErrorLog.abort("Model Not Found", 1, 0, name);
}

void ModelList::free() {
    for (int i = 0; i < count; ++i) {
        models[i].free_models();
        delete[] names[i];
    }
    delete[] names;
    delete[] models;
    names = nullptr;
    models = nullptr;
    count = 0;
}

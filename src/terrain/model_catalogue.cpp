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
    double v = std::trunc(size * 256.0 / maxSize);
    if (!(v == v))
        return 0;
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(v);
}

}  // namespace

void ModelList::load(Parser& file) {
    file.find_key("NumModel");
    int n = 0;
    file >= n;
    file.find_key("MaxSize");
    double maxSize = 0.0;
    file >= maxSize;
    if (n < 0)
        xtErrorLog.abort("Bad Model Num", 1, -1);

    count = n;
    models = new Object[n];
    names = new char*[n]();
    for (int j = 0; j < n; ++j) {
        file.find_key("ModelNum");
        int number = -1;
        file >= number;
        if (number != j)
            xtErrorLog.abort("Bad Model Num", 1, -1);
        file.find_key("Name");
        const char* token = file.next_token();
        // The token lives in the parser's text, which the model load does not touch.
        const char* fileName = token ? token : "";
        file.find_key("Size");
        double size = 0.0;
        file >= size;
        models[j].ID = 64;
        models[j].load_model(fileName, scaledSize(size, maxSize));
        file.find_key("NameID");
        const char* name = file.next_token();
        names[j] = copyText(name ? name : "");
    }
}

Object& ModelList::get(int index) {
    int i = static_cast<int8_t>(index & 255);
    if (i < 0 || i >= count)
        xtErrorLog.abort("Bad Model Num", 1, index);
    return models[i];
}

int ModelList::find(const char* name) const {
    for (int i = 0; i < count; ++i)
        if (name && std::strcmp(names[i], name) == 0)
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

// The background-restore stack: drawers that change the terrain for one frame undo it, last first.
#pragma once

// A drawer that can undo what it changed.
class BackgroundElement {
public:
    virtual void restore() {}
    virtual ~BackgroundElement() = default;
};

class BackgroundStack {
public:
    BackgroundElement** items = nullptr;  // pushed elements, not owned
    int top = 0;                          // number of pushed elements
    int capacity = 0;                     // size of the array

    BackgroundStack() = default;
    ~BackgroundStack() { free(); }
    BackgroundStack(const BackgroundStack&) = delete;
    BackgroundStack& operator=(const BackgroundStack&) = delete;

    void init(int n);
    void free();
    // Forgets every element without restoring it.
    void clear() { top = 0; }
    // Appends; a full stack is fatal "Background stack overflow".
    void push(BackgroundElement* element);
    // Pops every element, last pushed first, restoring each as it is popped.
    void restore_all();
};

extern BackgroundStack backgroundStack;

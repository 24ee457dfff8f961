// The town scenes' animation layer: its one dispatcher (scenes, channels, event ring) and the ring of changed
// menu-map rectangles waiting to be copied to the screen.
#pragma once

struct iML_DataSet;

class iML_Dispatcher {
public:
    static constexpr int flushRingSize = 20;

    // The scene of a location id, or null.
    iML_DataSet* select_set(int id);
    // Enters the start-up phase of the selected scene.
    void start();
    // Frees the objects and map pieces of the selected scene.
    void free_set();
    // One step of the layer.
    void quant();
    void key_trap(int key, int mode);

    // Queues a changed menu-map rectangle; the 21st pending one is fatal.
    void flush_rect(int x, int y, int w, int h);
    // Copies every queued rectangle to the screen, in order, and empties the ring.
    void flush();
    int pending_flushes() const { return flushCount; }

private:
    struct Rect { int x, y, w, h; };
    Rect flushRing[flushRingSize] = {};
    int flushCount = 0;
};

// The layer's dispatcher; made anew at every interface start (null before the first).
extern iML_Dispatcher* iMLDispatcher;

// Loads the selected scene's objects and map pieces.
void iML_LoadSet();

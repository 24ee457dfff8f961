// MemoryHeap: one exactly sized block per model, carved into its arrays in order.
#pragma once

class MemoryHeap {
public:
    int used = 0;                           // bytes carved from the current block
    int size = 0;                           // size of the current block; 0 when the heap holds none
    char* block = nullptr;                  // the current block
    const char* overflowMessage = nullptr;  // fatal message of a carve past the block

    MemoryHeap() = default;
    explicit MemoryHeap(const char* message) { init(message); }
    ~MemoryHeap();
    MemoryHeap(const MemoryHeap&) = delete;
    MemoryHeap& operator=(const MemoryHeap&) = delete;

    void init(const char* message);
    // Takes a new block of `bytes`; fatal "Multiple alloc for MemoryHeap" while a block is held.
    void* alloc(int bytes);
    // The next `n` bytes of the block; running past it is fatal with the heap's overflow message.
    void* carve(int n);
    // Checks that the block was used exactly, forgets it (the caller owns it now) and returns its size.
    int end();

    // Frees a block that a model took over from a heap.
    static void free_block(void* block);
};

// The heap of the model reader, and the quant heap (built and torn down, never used).
extern MemoryHeap loadMemHeap;
extern MemoryHeap quantMemHeap;

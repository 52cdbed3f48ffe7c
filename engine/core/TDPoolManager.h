#pragma once

namespace tide {

class TDArray;
class TDAutoreleasePool;
class TDObject;

// The process-wide stack of autorelease pools; only the top pool receives objects.
class TDPoolManager {
public:
    static TDPoolManager* sharedPoolManager();
    // Clears every pool and destroys the singleton; the next call makes a new one.
    static void purgePoolManager();

    TDPoolManager();
    ~TDPoolManager();
    TDPoolManager(const TDPoolManager&) = delete;
    TDPoolManager& operator=(const TDPoolManager&) = delete;

    void push();
    // Clears the current pool, and drops it unless it is the bottom one.
    void pop();
    void addObject(TDObject* object);
    void removeObject(TDObject* object);
    void finalize();

    TDAutoreleasePool* getCurrentPool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const;

private:
    TDArray* m_pReleasePoolStack;              // owned; the only owner of the pools
    TDAutoreleasePool* m_pCurReleasePool = nullptr;  // borrowed from the stack
};

}  // namespace tide

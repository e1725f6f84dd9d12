// Models from .x files (CMeshObject) and the lists that keep them under ids in load order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx9/d3dx9.h"
#include "platform/d3dx9/xfile_prefetch.h"

class CPtrList;

class CMeshObject
{
public:
    CMeshObject();
    virtual ~CMeshObject();

    HRESULT Load(IDirect3DDevice9* device, const char* fileName);
    HRESULT RestoreDevice(IDirect3DDevice9* device);
    HRESULT InvalidateDevice();
    HRESULT DrawSubset(IDirect3DDevice9* device, DWORD subset);
    void Destroy();

    ID3DXMesh* systemMesh;
    ID3DXMesh* deviceMesh;
    DWORD materialCount;
    D3DMATERIAL9* materials;
    IDirect3DTexture9** textures;
    int id;
};

class CMeshList
{
public:
    CMeshList();
    ~CMeshList();

    bool Load(const char* fileName);
    // Reads and parses the model files on worker threads while it lives, for the loads of the
    // same names that follow in the same order.
    static std::unique_ptr<qv::XFilePrefetch> Prefetch(const std::vector<std::string>& fileNames);
    bool RestoreDevice();
    bool InvalidateDevice();
    void DrawSubset(int id, DWORD subset);
    CMeshObject* Find(int id);
    void DestroyAll();

    CPtrList* list;
    int nextId;
};

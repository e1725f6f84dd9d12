// Models from .x files (CMeshObject) and the lists that keep them under ids in load order.
#pragma once

#include "platform/d3dx9/d3dx9.h"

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
    bool RestoreDevice();
    bool InvalidateDevice();
    void DrawSubset(int id, DWORD subset);
    CMeshObject* Find(int id);
    void DestroyAll();

    CPtrList* list;
    int nextId;
};

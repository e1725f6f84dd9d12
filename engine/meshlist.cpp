/*
 * Loads .x models and keeps each as two meshes: a system-memory master that outlives a device
 * reset, and a device copy that is drawn. Load fills only the master, so RestoreDevice must run
 * before DrawSubset shows anything. Around a reset, InvalidateDevice drops the copies and
 * RestoreDevice clones them anew from the masters. CMeshList applies these steps to its models and
 * finds them by id; its walks share the one cursor of the CPtrList.
 */
#include "engine/meshlist.h"

#include <cstring>
#include <new>

#include "engine/appstate.h"
#include "engine/ptrlist.h"
#include "platform/dxut/dxut.h"

CMeshObject::CMeshObject()
    : systemMesh(nullptr), deviceMesh(nullptr), materialCount(0), materials(nullptr),
      textures(nullptr), id(0)
{
}

CMeshObject::~CMeshObject()
{
    Destroy();
}

HRESULT CMeshObject::Load(IDirect3DDevice9* device, const char* fileName)
{
    char path[MAX_PATH];
    DXUTFindDXSDKMediaFileCch(path, MAX_PATH, fileName);

    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materialBuffer = nullptr;
    DWORD count = 0;
    HRESULT hr = D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, device, &adjacency, &materialBuffer,
                                    nullptr, &count, &systemMesh);
    if (FAILED(hr))
        return hr;

    // Sorting by attribute gathers the faces of each material into one run, which suits drawing by
    // subset. The adjacency from the loader is needed for this step and is released afterwards.
    hr = systemMesh->OptimizeInplace(
        D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
        static_cast<DWORD*>(adjacency->GetBufferPointer()), nullptr, nullptr, nullptr);
    if (FAILED(hr))
    {
        SAFE_RELEASE(adjacency);
        SAFE_RELEASE(materialBuffer);
        return hr;
    }

    if (materialBuffer && count > 0)
    {
        const auto* fileMaterials = static_cast<D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
        materials = new (std::nothrow) D3DMATERIAL9[count];
        textures = new (std::nothrow) IDirect3DTexture9*[count];
        if (!materials || !textures)
        {
            // One of the two allocations may have succeeded, so both are cleaned up. materialCount
            // is set only once both arrays exist.
            SAFE_DELETE_ARRAY(materials);
            SAFE_DELETE_ARRAY(textures);
            SAFE_RELEASE(adjacency);
            SAFE_RELEASE(materialBuffer);
            return E_OUTOFMEMORY;
        }
        materialCount = count;
        for (DWORD i = 0; i < count; ++i)
        {
            materials[i] = fileMaterials[i].MatD3D;
            // Destroy releases each entry, so one without a texture name must be null. A texture
            // that fails to load also stays null and does not fail the model.
            textures[i] = nullptr;
            const char* name = fileMaterials[i].pTextureFilename;
            if (name && *name)
            {
                char texName[MAX_PATH];
                strncpy(texName, name, MAX_PATH - 1);
                // strncpy writes no terminator when the name fills the buffer.
                texName[MAX_PATH - 1] = 0;
                char texPath[MAX_PATH];
                DXUTFindDXSDKMediaFileCch(texPath, MAX_PATH, texName);
                if (FAILED(D3DXCreateTextureFromFileA(device, texPath, &textures[i])))
                    textures[i] = nullptr;
            }
        }
    }

    SAFE_RELEASE(adjacency);
    SAFE_RELEASE(materialBuffer);
    return D3D_OK;
}

HRESULT CMeshObject::RestoreDevice(IDirect3DDevice9* device)
{
    if (!systemMesh)
        return E_FAIL;
    SAFE_RELEASE(deviceMesh);
    // Option 0 puts the clone in the default pool, whose resources must be released before a
    // Direct3D 9 device can be reset.
    if (FAILED(systemMesh->CloneMeshFVF(0, systemMesh->GetFVF(), device, &deviceMesh)))
    {
        deviceMesh = nullptr;
        return E_FAIL;
    }
    return D3D_OK;
}

HRESULT CMeshObject::InvalidateDevice()
{
    SAFE_RELEASE(deviceMesh);
    return D3D_OK;
}

HRESULT CMeshObject::DrawSubset(IDirect3DDevice9* device, DWORD subset)
{
    if (!deviceMesh)
        return E_FAIL;
    return deviceMesh->DrawSubset(subset);
}

// The texture loop needs materialCount, so the count is cleared last. Pointers are nulled on the
// way, which lets the destructor call this again.
void CMeshObject::Destroy()
{
    SAFE_RELEASE(deviceMesh);
    if (textures)
        for (DWORD i = 0; i < materialCount; ++i)
            SAFE_RELEASE(textures[i]);
    SAFE_DELETE_ARRAY(textures);
    SAFE_DELETE_ARRAY(materials);
    SAFE_RELEASE(systemMesh);
    materialCount = 0;
}

CMeshList::CMeshList() : list(new CPtrList), nextId(0) {}

CMeshList::~CMeshList()
{
    SAFE_DELETE(list);
}

bool CMeshList::Load(const char* fileName)
{
    auto* mesh = new CMeshObject;
    mesh->id = nextId;
    const HRESULT hr = mesh->Load(g_app.device, fileName);
    // The model is appended and uses up an id even when loading failed, so ids match the call
    // order: if the second of three files is missing, the third still gets id 2.
    list->Append(new SPtrListNode{mesh, nullptr});
    ++nextId;
    return SUCCEEDED(hr);
}

std::unique_ptr<qv::XFilePrefetch> CMeshList::Prefetch(const std::vector<std::string>& fileNames)
{
    std::vector<std::string> paths;
    for (const std::string& name : fileNames)
    {
        char path[MAX_PATH];
        // Resolves names with the same search as CMeshObject::Load, so that both arrive at the
        // same path.
        DXUTFindDXSDKMediaFileCch(path, MAX_PATH, name.c_str());
        paths.push_back(path);
    }
    return std::make_unique<qv::XFilePrefetch>(std::move(paths));
}

bool CMeshList::RestoreDevice()
{
    // Every model is restored: one that never loaded (a missing file) stays without a device
    // mesh and makes the result false, but does not keep the models after it from drawing.
    bool ok = true;
    for (bool more = list->First(); more; more = list->Next())
    {
        auto* mesh = static_cast<CMeshObject*>(list->Current());
        if (FAILED(mesh->RestoreDevice(g_app.device)))
            ok = false;
    }
    return ok;
}

bool CMeshList::InvalidateDevice()
{
    for (bool more = list->First(); more; more = list->Next())
        static_cast<CMeshObject*>(list->Current())->InvalidateDevice();
    return true;
}

void CMeshList::DrawSubset(int id, DWORD subset)
{
    if (CMeshObject* mesh = Find(id))
        mesh->DrawSubset(g_app.device, subset);
}

// Linear search that moves the list's cursor. Calling this, or DrawSubset, from inside another
// walk of the same list would break that walk.
CMeshObject* CMeshList::Find(int id)
{
    for (bool more = list->First(); more; more = list->Next())
    {
        auto* mesh = static_cast<CMeshObject*>(list->Current());
        if (mesh->id == id)
            return mesh;
    }
    return nullptr;
}

void CMeshList::DestroyAll()
{
    // The list frees its items without running destructors, so the Direct3D objects and arrays
    // must be released first. Ids then start at 0 again.
    for (bool more = list->First(); more; more = list->Next())
        static_cast<CMeshObject*>(list->Current())->Destroy();
    list->DeleteAll();
    nextId = 0;
}

-- greatest five-character goods code
-- expect: query
select max(G_id) from Goods where len(G_id)=5
GO
-- sort list panel
-- expect: query
select * from Goods_Sort
GO
-- goods using a sort
-- expect: query
select count(G_Sort) from Goods where G_Sort='Men''s wear'
GO
